// The room server's logic without sockets: what it accepts, what it relays to whom, and
// what it refuses. Client-visible behaviour is covered on the hub; these cases need a peer
// that breaks the rules, which a real client never does.
#include <gtest/gtest.h>

#include "tests/net/server/RoomServerFixture.h"

namespace stackup::net {
namespace {

TEST_F(NetRoomServer, AWrongProtocolVersionIsRefusedWithItsCause) {
  ASSERT_TRUE(server.OnConnect(1));
  Send(1, HelloMsg{kProtocolVersion + 1, "app", "1.1", "old"});
  const auto got = sink.Take(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::get<RefusedMsg>(got[0]).cause, DisconnectCause::ProtocolMismatch);
  EXPECT_EQ(sink.disconnected[1], DisconnectCause::ProtocolMismatch);
  EXPECT_EQ(server.userCount(), 0u);
  EXPECT_EQ(LogLines("protocol version"), 1u);
}

TEST_F(NetRoomServer, TheUserCapRefusesWithItsCause) {
  for (PeerId p = 0; p < 8; ++p) ASSERT_TRUE(server.OnConnect(p));
  EXPECT_FALSE(server.OnConnect(8));
  EXPECT_EQ(sink.disconnected[8], DisconnectCause::MaxUsersReached);
  server.OnDisconnect(3);
  EXPECT_TRUE(server.OnConnect(8));
}

TEST_F(NetRoomServer, RelayedMessagesCarryTheRealSender) {
  Enter(1);
  Enter(2);
  // Peer 2 (actor 2) claims to be actor 1.
  Send(2, RpcMsg{1, RpcTarget::ToOthers, 0, 5, "PingRPC", {}});
  const auto got = sink.Take(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::get<RpcMsg>(got[0]).sender, 2);
}

TEST_F(NetRoomServer, RuleBreakersAreDroppedAndLoggedWhileOtherRoomsCarryOn) {
  Enter(1, "a");
  Enter(2, "a");
  Enter(3, "b");  // another pool, another room
  Enter(4, "b");
  struct Case {
    const char* name;
    PeerId from;  // a client of its room: 2 in room "a" (with 1), 4 in room "b" (with 3)
    Message message;
    const char* logged;
  };
  const Case cases[] = {
      {"creation in another actor's range", 2, InstantiateMsg{0, 1 * kViewIdsPerActor + 1, "X", {}, {}},
       "view range"},
      {"destroy of another's view", 2, DestroyMsg{0, 1 * kViewIdsPerActor + 1}, "does not own"},
      {"destroy of a scene view by a client", 2, DestroyMsg{0, 3}, "does not own"},
      {"state of another's view", 2, StateMsg{0, 1 * kViewIdsPerActor + 1, 1, {}}, "does not own"},
      {"closing the room as a client", 2, SetRoomOpenMsg{false}, "only the host"},
      {"a room property set by a client", 4, SetPropertyMsg{"roomIndex", 6}, "only the host"},
      {"a call to a player not in the room", 2, RpcMsg{0, RpcTarget::ToPlayer, 7, 1, "M", {}}, "not in the room"},
      {"a second hello", 4, HelloMsg{kProtocolVersion, "b", "1.1", "again"}, "second hello"},
      {"a server-only message", 4, WelcomeMsg{"EU"}, "may not send"},
      {"a join while in a room", 4, JoinRandomMsg{}, "while in a room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dropped = server.stats().dropped;
    Send(c.from, c.message);
    EXPECT_EQ(server.stats().dropped, dropped + 1);
    EXPECT_EQ(LogLines(c.logged), 1u);
    log.clear();
    EXPECT_TRUE(sink.Take(c.from == 2 ? 1 : 3).empty());  // nothing reached the other member
  }
  // Garbage bytes: a broken header ends the packet, a bad body drops just that frame.
  SendRaw(2, {8, 0xff});
  SendRaw(2, {8, 2, 0, 1, 2});
  EXPECT_EQ(LogLines("broken frame header"), 1u);
  EXPECT_EQ(LogLines("malformed Rpc"), 1u);
  // The other room never noticed, and the rule breaker's own room still works.
  Send(3, RpcMsg{0, RpcTarget::ToOthers, 0, 1, "PingRPC", {}});
  EXPECT_EQ(sink.Take(4).size(), 1u);
  Send(2, RpcMsg{0, RpcTarget::ToOthers, 0, 1, "PingRPC", {}});
  EXPECT_EQ(sink.Take(1).size(), 1u);
}

TEST_F(NetRoomServer, AFloodOfBadMessagesIsLoggedOnlyAFewTimes) {
  Enter(1);
  for (int i = 0; i < 100; ++i) SendRaw(1, {8, 2, 0, 1, 2});
  EXPECT_EQ(server.stats().dropped, 100u);
  EXPECT_LE(log.size(), 12u);
  EXPECT_EQ(LogLines("no longer logging"), 1u);
}

TEST_F(NetRoomServer, MessagesBeforeHelloAreDropped) {
  ASSERT_TRUE(server.OnConnect(1));
  Send(1, JoinRandomMsg{});
  EXPECT_TRUE(sink.Take(1).empty());
  EXPECT_EQ(LogLines("before hello"), 1u);
}

TEST_F(NetRoomServer, OneLoopsOutputLeavesAsOnePacketPerChannel) {
  Enter(1);
  Enter(2);
  std::vector<std::uint8_t> batch;
  for (int i = 0; i < 50; ++i) Encode(RpcMsg{0, RpcTarget::ToOthers, 0, 1, "MarkRPC", {std::int32_t{i}}}, batch);
  server.OnReceive(1, Channel::Reliable, batch);
  std::vector<std::uint8_t> states;
  for (int i = 0; i < 50; ++i)
    Encode(StateMsg{0, kViewIdsPerActor + 1, static_cast<std::uint16_t>(i), {WireVec3{}, WireQuat{}}}, states);
  server.OnReceive(1, Channel::Unreliable, states);
  for (const auto& p : sink.packets[2]) EXPECT_EQ(p.channel, Channel::Unreliable);  // only full datagrams left early
  server.Flush();
  std::size_t reliable = 0, unreliable = 0;
  for (const auto& p : sink.packets[2]) {
    (p.channel == Channel::Reliable ? reliable : unreliable)++;
    if (p.channel == Channel::Unreliable) {
      EXPECT_LE(p.bytes.size(), 1200u);
    }
  }
  EXPECT_EQ(reliable, 1u);
  EXPECT_GE(unreliable, 2u);  // 50 snapshots do not fit one datagram
  std::vector<Message> got = sink.Take(2);
  ASSERT_EQ(got.size(), 100u);
  std::erase_if(got, [](const Message& m) { return !std::holds_alternative<RpcMsg>(m); });
  ASSERT_EQ(got.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(std::get<RpcMsg>(got[i]).args[0], WireValue(std::int32_t{i}));
}

TEST_F(NetRoomServer, TheEarliestRemainingPlayerBecomesHost) {
  Enter(1);
  Enter(2);
  Enter(3);
  server.OnDisconnect(2);  // not the host: no change of host
  server.Flush();
  for (const Message& m : sink.Take(3)) EXPECT_FALSE(std::holds_alternative<HostChangedMsg>(m));
  server.OnDisconnect(1);
  server.Flush();
  const auto got = sink.Take(3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::get<PlayerLeftMsg>(got[0]).actor, 1);
  EXPECT_EQ(std::get<HostChangedMsg>(got[1]).actor, 3);
  // The new host may now close the room.
  Send(3, SetRoomOpenMsg{false});
  EXPECT_EQ(server.stats().dropped, 0u);
}

TEST_F(NetRoomServer, APoolIsForgottenWithItsLastConnection) {
  // Every made-up identifier a connection brings must not stay on the server after it goes.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(server.OnConnect(5));
    Send(5, HelloMsg{kProtocolVersion, "made-up-" + std::to_string(i), "1.1", "x"});
    if (i % 2) Send(5, CreateRoomMsg{2});
    server.OnDisconnect(5);
  }
  EXPECT_EQ(server.poolCount(), 0u);
  // A pool in use stays, and a newcomer with the same pair still finds its room.
  Enter(1);
  Enter(6, "other");
  server.OnDisconnect(6);
  EXPECT_EQ(server.poolCount(), 1u);
  Enter(2);
  EXPECT_EQ(server.roomCount(), 1u);  // 2 joined 1's room instead of making one
}

TEST_F(NetRoomServer, AnEmptiedRoomIsClosedAndItsHistoryForgotten) {
  Enter(1);
  Send(1, InstantiateMsg{0, kViewIdsPerActor + 1, "X", {}, {}});
  Send(1, RpcMsg{0, RpcTarget::ToAllBuffered, 0, 2, "MarkRPC", {}});  // on a scene view
  EXPECT_EQ(server.roomCount(), 1u);
  server.OnDisconnect(1);
  EXPECT_EQ(server.roomCount(), 0u);
  Enter(2);
  for (const Message& m : sink.Take(2)) EXPECT_FALSE(std::holds_alternative<RpcMsg>(m));
}

}  // namespace
}  // namespace stackup::net
