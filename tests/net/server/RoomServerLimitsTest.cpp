// What one or two connections can make the room server hold or do: a joiner's history is
// streamed rather than copied, one connection's flood waits its turn, a receiver that falls
// behind is ended, history has a server-wide budget, churn never runs out actor numbers,
// joins are rate-limited, and room and refusal lines cannot flood the log.
#include <gtest/gtest.h>

#include "tests/net/server/RoomServerFixture.h"

namespace stackup::net {
namespace {

ServerConfig Unlimited() {
  ServerConfig c = NetRoomServer::Config();
  c.joinBurst = 1e9;
  return c;
}

class NetRoomServerChurn : public NetRoomServer {
 protected:
  NetRoomServerChurn() : NetRoomServer(Unlimited()) {}
};

// A buffered call on scene view 2 carrying `i` and 1000 bytes of text (about 1 KB a frame).
RpcMsg BigCall(int i) {
  return RpcMsg{0, RpcTarget::ToOthersBuffered, 0, 2, "MarkRPC", {std::int32_t{i}, std::string(1000, 'x')}};
}

TEST_F(NetRoomServerChurn, AJoinersHistoryIsStreamedAsItsQueueDrains) {
  sink.holdUntilAcked = true;
  Enter(1);
  std::vector<std::uint8_t> batch;
  constexpr int kCalls = 2000;
  for (int i = 0; i < kCalls; ++i) {
    Encode(BigCall(i), batch);
    if (batch.size() > 100000 || i == kCalls - 1) SendRaw(1, std::exchange(batch, {}));
  }
  ASSERT_GT(server.historyBytes(), 2'000'000u);

  ASSERT_TRUE(server.OnConnect(2));
  Send(2, HelloMsg{kProtocolVersion, "app", "1.1", "late"});
  sink.Take(2);
  sink.sentBytes[2] = 0;
  Send(2, JoinRandomMsg{});
  // The first piece (and at most the packet that crosses it) is queued, not the whole history.
  const std::size_t firstPass = sink.sentBytes[2];
  EXPECT_LE(firstPass, RoomServer::kFirstReplayWindow + 16384);
  EXPECT_GE(firstPass, RoomServer::kFirstReplayWindow);
  // A live call meanwhile waits behind the history; nothing more leaves until 2 drains.
  Send(1, RpcMsg{0, RpcTarget::ToOthers, 0, 2, "LiveRPC", {}});
  server.Flush();
  EXPECT_EQ(sink.sentBytes[2], firstPass);
  // Each piece acknowledged in full lets the next one be twice as large, up to the window.
  int passes = 0;
  std::size_t largest = 0;
  for (std::size_t before = 0; before != sink.sentBytes[2] && passes < 100; ++passes) {
    before = sink.sentBytes[2];
    sink.queued[2] = 0;  // everything acknowledged
    server.Flush();
    largest = std::max(largest, sink.sentBytes[2] - before);
  }
  EXPECT_LE(largest, RoomServer::kReplayWindow + 16384);
  EXPECT_GE(largest, RoomServer::kReplayWindow);
  EXPECT_GE(passes, 10);  // 16, 32, 64, 128, then ~2 MB in 256 KiB pieces
  const auto got = sink.Take(2);
  ASSERT_EQ(got.size(), 2u + kCalls);
  EXPECT_TRUE(std::holds_alternative<JoinedMsg>(got[0]));
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(std::get<RpcMsg>(got[1 + i]).args[0], WireValue(std::int32_t{i}));
  EXPECT_EQ(std::get<RpcMsg>(got.back()).method, "LiveRPC");

  // Joining and leaving over and over never queues more than the first piece towards the churner.
  ASSERT_TRUE(server.OnConnect(3));
  Send(3, HelloMsg{kProtocolVersion, "app", "1.1", "churn"});
  for (int i = 0; i < 200; ++i) {
    Send(3, JoinRandomMsg{});
    Send(3, LeaveRoomMsg{});
  }
  EXPECT_LE(sink.queued[3], RoomServer::kFirstReplayWindow + 16384);
}

TEST_F(NetRoomServer, JoiningTooOftenIsRefusedWithItsCause) {
  // The allowance is 8 joins at once and one more per second.
  ASSERT_TRUE(server.OnConnect(1));
  Send(1, HelloMsg{kProtocolVersion, "app", "1.1", "churn"});
  ASSERT_TRUE(server.OnConnect(2));
  Send(2, HelloMsg{kProtocolVersion, "app", "1.1", "calm"});
  for (int i = 0; i < 8; ++i) {
    Send(1, i % 2 ? Message(JoinRandomMsg{}) : Message(CreateRoomMsg{4}));
    Send(1, LeaveRoomMsg{});
  }
  EXPECT_FALSE(sink.disconnected.contains(1));
  nowMs += 999;  // not quite a second: still nothing left
  Send(1, JoinRandomMsg{});
  ASSERT_TRUE(sink.disconnected.contains(1));
  EXPECT_EQ(sink.disconnected[1], DisconnectCause::JoinsTooOften);
  EXPECT_EQ(std::get<RefusedMsg>(sink.Take(1).back()).cause, DisconnectCause::JoinsTooOften);
  EXPECT_EQ(LogLines("joining rooms too often"), 1u);
  // Another connection has its own allowance, and time refills it.
  for (int i = 0; i < 8; ++i) {
    Send(2, CreateRoomMsg{4});
    Send(2, LeaveRoomMsg{});
  }
  nowMs += 1000;
  Send(2, CreateRoomMsg{4});
  EXPECT_FALSE(sink.disconnected.contains(2));
  EXPECT_EQ(server.roomCount(), 1u);
}

TEST_F(NetRoomServer, OneConnectionsFloodWaitsItsTurnWhileOtherRoomsCarryOn) {
  Enter(1, "a");
  Enter(2, "a");
  Enter(3, "b");
  Enter(4, "b");
  constexpr int kCalls = 5000;
  std::vector<std::uint8_t> flood;
  for (int i = 0; i < kCalls; ++i) Encode(RpcMsg{0, RpcTarget::ToOthers, 0, 1, "MarkRPC", {std::int32_t{i}}}, flood);
  std::vector<std::uint8_t> other;
  Encode(RpcMsg{0, RpcTarget::ToOthers, 0, 1, "PingRPC", {}}, other);
  std::vector<std::uint8_t> after;
  Encode(RpcMsg{0, RpcTarget::ToOthers, 0, 1, "AfterRPC", {}}, after);
  server.OnReceive(1, Channel::Reliable, flood);
  server.OnReceive(1, Channel::Reliable, after);  // behind the flood, in order
  server.OnReceive(3, Channel::Reliable, other);
  server.Flush();
  EXPECT_EQ(sink.Take(4).size(), 1u);  // the other room was served in the same pass
  std::vector<Message> got = sink.Take(2);
  EXPECT_EQ(got.size(), RoomServer::kFramesPerPass);
  for (int pass = 0; pass < 3; ++pass) {
    server.Flush();
    for (Message& m : sink.Take(2)) got.push_back(std::move(m));
  }
  ASSERT_EQ(got.size(), kCalls + 1u);
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(std::get<RpcMsg>(got[i]).args[0], WireValue(std::int32_t{i}));
  EXPECT_EQ(std::get<RpcMsg>(got.back()).method, "AfterRPC");
  EXPECT_GT(server.stats().deferredPackets, 0u);
}

class NetRoomServerBudgets : public NetRoomServer {
 protected:
  static constexpr std::size_t kCap = 64 * 1024;
  NetRoomServerBudgets() : NetRoomServer(Budgets()) {}
  static std::size_t CallBytes() {
    std::vector<std::uint8_t> f;
    Encode(BigCall(0), f);
    return f.size();
  }
  static ServerConfig Budgets() {
    ServerConfig c = Config();
    c.maxQueuedPerPeer = kCap;
    c.historyBudget = 3 * CallBytes();
    return c;
  }
};

TEST_F(NetRoomServerBudgets, AReceiverTooFarBehindIsEndedWithItsCause) {
  Enter(1);
  Enter(2);
  sink.queued[2] = kCap;  // exactly at the cap: still served
  Send(1, RpcMsg{0, RpcTarget::ToOthers, 0, 1, "PingRPC", {}});
  EXPECT_FALSE(sink.disconnected.contains(2));
  sink.queued[2] = kCap + 1;
  Send(1, RpcMsg{0, RpcTarget::ToOthers, 0, 1, "PingRPC", {}});
  ASSERT_TRUE(sink.disconnected.contains(2));
  EXPECT_EQ(sink.disconnected[2], DisconnectCause::TooFarBehind);
  EXPECT_EQ(LogLines("too far behind"), 1u);
  EXPECT_EQ(server.userCount(), 1u);
  EXPECT_FALSE(sink.disconnected.contains(1));  // the sender is not blamed
}

TEST_F(NetRoomServerBudgets, AllRoomsHistoriesShareOneBudget) {
  Enter(1, "a");
  Enter(2, "b");
  Enter(3, "b");
  Send(1, BigCall(0));
  Send(1, BigCall(1));
  Send(2, BigCall(2));  // exactly the budget
  EXPECT_EQ(server.historyBytes(), 3 * CallBytes());
  EXPECT_EQ(server.stats().dropped, 0u);
  sink.Take(3);
  Send(2, BigCall(3));  // one past it: relayed live, not kept
  EXPECT_EQ(server.stats().dropped, 1u);
  EXPECT_EQ(LogLines("history budget"), 1u);
  EXPECT_EQ(sink.Take(3).size(), 1u);
  EXPECT_EQ(server.historyBytes(), 3 * CallBytes());
  // Room "a" closes and gives its share back.
  server.OnDisconnect(1);
  EXPECT_EQ(server.historyBytes(), CallBytes());
  Send(2, BigCall(4));
  EXPECT_EQ(server.stats().dropped, 1u);
  EXPECT_EQ(server.historyBytes(), 2 * CallBytes());
}

TEST_F(NetRoomServerChurn, ChurnNeverRunsARoomOutOfActorNumbers) {
  Enter(1);
  ASSERT_TRUE(server.OnConnect(2));
  Send(2, HelloMsg{kProtocolVersion, "app", "1.1", "churn"});
  sink.Take(2);
  std::set<std::int32_t> seen;
  for (int i = 0; i < kMaxActorNumber + 500; ++i) {
    Send(2, JoinRandomMsg{});
    const auto got = sink.Take(2);
    ASSERT_FALSE(got.empty());
    const auto* joined = std::get_if<JoinedMsg>(&got.front());
    ASSERT_NE(joined, nullptr) << "join " << i << " was not let in";
    ASSERT_NE(joined->actor, 1);  // never the number of a member
    ASSERT_GT(joined->actor, 0);
    ASSERT_LT(joined->actor, kMaxActorNumber);
    seen.insert(joined->actor);
    Send(2, LeaveRoomMsg{});
    sink.packets[1].clear();
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kMaxActorNumber - 2));  // 2..19999
  EXPECT_EQ(server.roomCount(), 1u);
}

TEST_F(NetRoomServerChurn, RoomAndRefusalLinesCannotFloodTheLog) {
  ASSERT_TRUE(server.OnConnect(1));
  Send(1, HelloMsg{kProtocolVersion, "app", "1.1", "churn"});
  for (int i = 0; i < 10000; ++i) {
    Send(1, CreateRoomMsg{4});
    Send(1, LeaveRoomMsg{});
  }
  EXPECT_EQ(LogLines("room "), 20u);
  for (PeerId p = 2; p < 60; ++p) server.OnConnect(p);  // 7 fit under the cap of 8; 51 refused
  EXPECT_EQ(LogLines("refused connection"), 20u);
  nowMs += 1000;
  server.Flush();
  EXPECT_EQ(LogLines("19980 more room lines suppressed"), 1u);
  EXPECT_EQ(LogLines("31 more refused-connection lines suppressed"), 1u);
  // A new window lets lines through again.
  Send(1, CreateRoomMsg{4});
  EXPECT_EQ(LogLines("created"), 11u);
}

}  // namespace
}  // namespace stackup::net
