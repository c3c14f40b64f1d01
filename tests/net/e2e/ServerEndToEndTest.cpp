// The real stackup-server on 127.0.0.1 with clients on the UDP transport: they meet in a
// room, exchange buffered and unbuffered calls, a late joiner catches up, the user cap
// refuses with its reason, and SIGTERM shuts the server down cleanly.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/net/e2e/ServerProcess.h"
#include "tests/net/e2e/UdpPeers.h"

namespace stackup::net::test {
namespace {

TEST(NetEndToEnd, ClientsMeetExchangeCallsAndALateJoinerCatchesUp) {
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--region", "EU"})) << server.log();
  UdpPeers peers(server.port());
  Peer& host = peers.Join("Ann");
  Peer& guest = peers.Join("Bob");
  ASSERT_EQ(guest.net->room().roomId, host.net->room().roomId);
  EXPECT_TRUE(host.net->isHost());
  ASSERT_TRUE(peers.StepUntil([&] { return host.net->playerCount() == 2; }));

  GameObject* obj = host.net->Instantiate("Test/Probe", {1, 2, 3}, {});
  NetworkView& view = *obj->GetComponent<NetworkView>();
  const int id = view.viewID();
  view.RPC("HitRPC", RpcTarget::ToAllBuffered, {Arg(10), Arg(std::string("Ann"))});
  view.RPC("MarkRPC", RpcTarget::ToOthers, {Arg(1)});
  view.RPC("MarkRPC", RpcTarget::ToAllBufferedViaServer, {Arg(2)});
  ASSERT_TRUE(peers.StepUntil([&] { return guest.ProbeOf(id) && guest.ProbeOf(id)->calls.size() == 3; }));
  EXPECT_EQ(guest.ProbeOf(id)->calls, (std::vector<std::string>{"HitRPC:10,Ann", "MarkRPC:1", "MarkRPC:2"}));
  // The via-server call came back to its sender too.
  ASSERT_TRUE(peers.StepUntil([&] { return obj->GetComponent<Probe>()->calls.size() == 2; }));
  EXPECT_EQ(obj->GetComponent<Probe>()->calls, (std::vector<std::string>{"HitRPC:10,Ann", "MarkRPC:2"}));

  guest.View(id)->RPC("PingRPC", RpcTarget::ToHost);
  ASSERT_TRUE(peers.StepUntil([&] { return obj->GetComponent<Probe>()->calls.size() == 3; }));
  host.net->SetRoomProperty("roomIndex", 4);

  Peer& late = peers.Join("Cy");
  ASSERT_TRUE(peers.StepUntil([&] { return late.ProbeOf(id) && late.ProbeOf(id)->calls.size() == 2; }));
  EXPECT_EQ(late.ProbeOf(id)->calls, (std::vector<std::string>{"HitRPC:10,Ann", "MarkRPC:2"}));
  EXPECT_EQ(late.net->RoomPropertyValue("roomIndex"), 4);
  EXPECT_FLOAT_EQ(late.View(id)->transform().position().y, 2);
  EXPECT_EQ(late.net->playerCount(), 3);

  // The host leaves: its object goes, the guest is promoted.
  host.net->Disconnect();
  ASSERT_TRUE(peers.StepUntil([&] { return guest.net->isHost(); }));
  ASSERT_TRUE(peers.StepUntil([&] { return late.View(id) == nullptr; }));

  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_NE(server.log().find("caught SIGTERM"), std::string::npos) << server.log();
  ASSERT_TRUE(peers.StepUntil([&] { return !guest.net->isConnected(); }));
  EXPECT_TRUE(guest.listener->Saw("Disconnected:server shut down"));
}

TEST(NetEndToEnd, TheCapRefusesTheNextUserAndSigintStopsCleanly) {
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--max-users", "1", "--region", "US"})) << server.log();
  UdpPeers peers(server.port());
  peers.Join("First");
  Peer& second = peers.Add("Second");
  second.net->ConnectUsingSettings("1.123456");
  ASSERT_TRUE(peers.StepUntil([&] { return second.listener->Saw("MaxUsers"); }));
  EXPECT_FALSE(second.net->isConnected());
  EXPECT_NE(server.log().find("cap of 1 reached"), std::string::npos);
  EXPECT_EQ(server.Stop(SIGINT), 0);
  EXPECT_NE(server.log().find("stopped"), std::string::npos);
}

TEST(NetEndToEnd, BadFlagsAreRefused) {
  for (const std::vector<std::string>& flags : {std::vector<std::string>{"--max-users", "0"},
                                                std::vector<std::string>{"--port", "70000"},
                                                std::vector<std::string>{"--bogus"}}) {
    ServerProcess server;
    EXPECT_FALSE(server.Start(flags));
    EXPECT_NE(server.log().find("--"), std::string::npos) << "no reason given";
  }
}

TEST(NetEndToEnd, NoServerMeansTheConnectionFails) {
  // Nothing listens on this port: the attempt ends with the unreachable cause.
  UdpPeers peers(9);  // discard port on loopback; no stackup-server there
  Peer& p = peers.Add("Lonely");
  p.net->ConnectUsingSettings("1.1");
  ASSERT_TRUE(peers.StepUntil([&] { return p.net->state() == ClientState::Disconnected; }, 15));
  EXPECT_TRUE(p.listener->Saw("Failed:server unreachable"));
}

}  // namespace
}  // namespace stackup::net::test
