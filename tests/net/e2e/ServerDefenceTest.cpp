// The real stackup-server against what one host can throw at its transport: a burst of
// attempts past the user cap, more connections and half-open handshakes from one address
// than allowed, attempts during shutdown, a frame's burst of thousands of calls, a host
// that dies, a server that dies, and a live client on a poor link.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "net/server/EnetServer.h"
#include "tests/net/e2e/ConnectBurst.h"
#include "tests/net/e2e/LossyLink.h"
#include "tests/net/e2e/ServerProcess.h"
#include "tests/net/e2e/UdpPeers.h"

namespace stackup::net::test {
namespace {

using Clock = std::chrono::steady_clock;

TEST(NetServerDefence, EveryAttemptPastTheCapIsToldWhyAtOnce) {
  // 2 users and 18 slots against 200 attempts at once: the ones without a slot used to hear
  // nothing until their retry half a second later, and past the slots never.
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--max-users", "2", "--max-per-address", "4095"})) << server.log();
  ConnectBurst burst(server.port(), 200);
  burst.Run(0.4);  // well inside ENet's first retry of an unanswered attempt
  EXPECT_EQ(burst.connected(), 2);
  EXPECT_EQ(burst.Count(DisconnectCause::MaxUsersReached), 198);
  EXPECT_EQ(burst.silent(), 0);
  EXPECT_NE(server.log().find("cap of 2 reached"), std::string::npos);
  // 198 refusals: 20 lines in their second, then one line with the count of the rest.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_NE(server.log().find("178 more refused-connection lines suppressed"), std::string::npos) << server.log();
}

TEST(NetServerDefence, OneAddressGetsItsShareAndHalfOpenHandshakesExpire) {
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--max-per-address", "3"})) << server.log();
  // Three handshakes begun and never finished hold this address's whole share...
  for (std::uint32_t id = 1; id <= 3; ++id) SendHalfOpenConnect(server.port(), 0x5000 + id);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    ConnectBurst one(server.port(), 1);
    one.Run(0.3);
    EXPECT_EQ(one.Count(DisconnectCause::TooManyFromAddress), 1);
  }
  // ...until they time out, which takes the handshake limit, not ENet's 30 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(EnetTimeouts::kHandshakeMs + 200));
  ConnectBurst four(server.port(), 4);
  four.Run(0.5);
  EXPECT_EQ(four.connected(), 3);
  EXPECT_EQ(four.Count(DisconnectCause::TooManyFromAddress), 1);
  EXPECT_NE(server.log().find("too many connections from this address"), std::string::npos) << server.log();
}

TEST(NetServerDefence, AttemptsDuringShutdownAreToldTheServerShutDown) {
  ServerProcess server;
  ASSERT_TRUE(server.Start({})) << server.log();
  UdpPeers peers(server.port());
  Peer& stayer = peers.Join("Stayer");
  ASSERT_EQ(kill(server.pid(), SIGTERM), 0);
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (server.log().find("caught SIGTERM") == std::string::npos && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop notices the signal within its 50 ms poll, then gives notices 200 ms to leave:
  // these attempts land in that grace.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ConnectBurst late(server.port(), 3);
  late.Run(0.3);
  EXPECT_EQ(late.Count(DisconnectCause::ServerShutdown), 3);
  ASSERT_TRUE(peers.StepUntil([&] { return !stayer.net->isConnected(); }, 3));
  EXPECT_TRUE(stayer.listener->Saw("Disconnected:server shut down"));
  EXPECT_EQ(server.Stop(SIGTERM), 0);
}

TEST(NetServerDefence, AFramesBurstOfCallsArrivesWholeAndInOrder) {
  // 12,000 calls in one frame are well over the server's 256 KiB packet limit.
  ServerProcess server;
  ASSERT_TRUE(server.Start({})) << server.log();
  UdpPeers peers(server.port());
  Peer& host = peers.Join("Ann");
  Peer& guest = peers.Join("Bob");
  ASSERT_TRUE(peers.StepUntil([&] { return host.net->playerCount() == 2; }));
  GameObject* obj = host.net->Instantiate("Test/Probe", {0, 0, 0}, {});
  const int id = obj->GetComponent<NetworkView>()->viewID();
  ASSERT_TRUE(peers.StepUntil([&] { return guest.ProbeOf(id) != nullptr; }));
  constexpr int kCalls = 12000;
  for (int i = 0; i < kCalls; ++i) obj->GetComponent<NetworkView>()->RPC("MarkRPC", RpcTarget::ToOthers, {Arg(i)});
  ASSERT_TRUE(peers.StepUntil([&] { return guest.ProbeOf(id)->calls.size() == kCalls; }, 8))
      << guest.ProbeOf(id)->calls.size() << " arrived; " << server.log();
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(guest.ProbeOf(id)->calls[i], "MarkRPC:" + std::to_string(i));
  EXPECT_TRUE(host.net->isConnected());
}

TEST(NetServerDefence, ADeadHostIsReplacedWithinAboutTwoSeconds) {
  ServerProcess server;
  ASSERT_TRUE(server.Start({})) << server.log();
  UdpPeers peers(server.port());
  Peer& host = peers.Join("Ann");
  Peer& guest = peers.Join("Bob");
  ASSERT_TRUE(peers.StepUntil([&] { return host.net->playerCount() == 2; }));
  peers.Freeze(host);  // killed: it neither sends nor answers again
  const auto killed = Clock::now();
  ASSERT_TRUE(peers.StepUntil([&] { return guest.net->isHost(); }, 10));
  const double took = std::chrono::duration<double>(Clock::now() - killed).count();
  EXPECT_LT(took, 2.5) << "the dead host was noticed after " << took << " s";
  EXPECT_GT(took, 1.9);  // not before the silence limit either
}

TEST(NetServerDefence, ADeadServerIsNoticedWithinAboutTwoSeconds) {
  ServerProcess server;
  ASSERT_TRUE(server.Start({})) << server.log();
  UdpPeers peers(server.port());
  Peer& p = peers.Join("Ann");
  server.Stop(SIGKILL);  // no notice of any kind
  const auto killed = Clock::now();
  ASSERT_TRUE(peers.StepUntil([&] { return !p.net->isConnected(); }, 10));
  const double took = std::chrono::duration<double>(Clock::now() - killed).count();
  EXPECT_LT(took, 2.5) << "the dead server was noticed after " << took << " s";
  EXPECT_GT(took, 1.9);
  EXPECT_TRUE(p.listener->Saw("Disconnected:connection timed out"));
}

TEST(NetServerDefence, ALiveClientOnAPoorLinkIsNeverDropped) {
  // 5 % of datagrams lost each way, 150 +/- 50 ms each way; the client idles in its room.
  ServerProcess server;
  ASSERT_TRUE(server.Start({})) << server.log();
  LossyLink link(server.port(), 0.05, 150, 50);
  UdpPeers peers(server.port());
  Peer& far = peers.Join("Far", link.port());
  Peer& near = peers.Join("Near");
  ASSERT_TRUE(peers.StepUntil([&] { return near.net->playerCount() == 2; }));
  const auto until = Clock::now() + std::chrono::seconds(5);
  peers.StepUntil([&] { return Clock::now() > until || near.net->playerCount() != 2; }, 6);
  EXPECT_EQ(near.net->playerCount(), 2) << server.log();
  EXPECT_TRUE(far.net->inRoom());
}

}  // namespace
}  // namespace stackup::net::test
