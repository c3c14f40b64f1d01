// Rooms on the hub: random join, pools, closing, custom properties, the user cap, players
// coming and going and the host passing on.
#include <gtest/gtest.h>

#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

TEST(NetRooms, RandomJoinFillsRoomsOfFourThenCreatesAnother) {
  NetPeers peers;
  for (int i = 0; i < 5; ++i) peers.Join("P" + std::to_string(i));
  EXPECT_TRUE(peers[0].listener->Saw("NoRoom"));  // the first finds nothing and creates
  EXPECT_TRUE(peers[0].net->isHost());
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(peers[i].net->room().roomId, peers[0].net->room().roomId);
    EXPECT_FALSE(peers[i].net->isHost());
  }
  peers.Step(3);
  EXPECT_EQ(peers[0].net->playerCount(), 4);
  EXPECT_EQ(peers[4].net->playerCount(), 1);
  EXPECT_NE(peers[4].net->room().roomId, peers[0].net->room().roomId);
  EXPECT_TRUE(peers[4].net->isHost());
  // Names and numbers, in join order, are the same on every member.
  std::vector<std::string> names;
  for (const NetPlayer& p : peers[3].net->players()) names.push_back(std::to_string(p.actorNumber) + p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"1P0", "2P1", "3P2", "4P3"}));
  EXPECT_EQ(peers[0].listener->events.back(), "Entered:4");
}

TEST(NetRooms, PoolsAreSeparatedByApplicationIdentifierAndVersion) {
  NetPeers peers;
  Peer& a = peers.Join("A", "app-1", "1.123456");
  Peer& sameCode = peers.Join("B", "app-1", "1.123456");
  Peer& otherCode = peers.Join("C", "app-1", "1.154321");
  Peer& otherApp = peers.Join("D", "app-2", "1.123456");
  EXPECT_EQ(sameCode.net->room().roomId, a.net->room().roomId);
  EXPECT_NE(otherCode.net->room().roomId, a.net->room().roomId);
  EXPECT_NE(otherApp.net->room().roomId, a.net->room().roomId);
  EXPECT_TRUE(otherCode.net->isHost());
  EXPECT_TRUE(otherApp.net->isHost());
}

TEST(NetRooms, AClosedRoomTakesNoOneNew) {
  NetPeers peers;
  Peer& host = peers.Join("Host");
  peers.Join("Early");
  EXPECT_FALSE(peers[1].net->SetRoomOpen(false));  // only the host may
  EXPECT_TRUE(host.net->SetRoomOpen(false));
  peers.Step(2);
  EXPECT_FALSE(peers[1].net->room().open);
  Peer& late = peers.Join("Late");
  EXPECT_TRUE(late.listener->Saw("NoRoom"));
  EXPECT_NE(late.net->room().roomId, host.net->room().roomId);
  EXPECT_EQ(host.net->playerCount(), 2);
}

TEST(NetRooms, CustomPropertiesNotifyEveryPeerAndReachLateJoiners) {
  NetPeers peers;
  Peer& host = peers.Join("Host");
  Peer& other = peers.Join("Other");
  host.net->SetRoomProperty("roomIndex", 3);
  host.net->SetRoomProperty("night", 1);
  EXPECT_EQ(host.net->RoomPropertyValue("roomIndex"), 3);  // readable at once by the setter
  peers.Step(3);
  EXPECT_TRUE(host.listener->Saw("Prop:roomIndex=3"));
  EXPECT_TRUE(other.listener->Saw("Prop:roomIndex=3"));
  EXPECT_TRUE(other.listener->Saw("Prop:night=1"));
  EXPECT_EQ(other.net->RoomPropertyValue("night"), 1);
  host.net->SetRoomProperty("night", 0);
  peers.Step(3);
  EXPECT_EQ(other.net->RoomPropertyValue("night"), 0);
  // The map choice is the host's; a guest's attempt changes nothing anywhere.
  EXPECT_FALSE(other.net->SetRoomProperty("roomIndex", 6));
  peers.Step(3);
  EXPECT_EQ(other.net->RoomPropertyValue("roomIndex"), 3);
  EXPECT_EQ(host.net->RoomPropertyValue("roomIndex"), 3);
  EXPECT_FALSE(other.listener->Saw("Prop:roomIndex=6"));

  // A late joiner can read them when it is told it joined.
  struct ReadOnJoin : NetworkCallbacks {
    NetworkClient* net = nullptr;
    std::optional<int> seen;
    void OnJoinedRoom() override { seen = net->RoomPropertyValue("roomIndex"); }
  } reader;
  Peer& late = peers.Add("Late");
  reader.net = late.net;
  late.net->AddCallbacks(reader);
  late.net->ConnectUsingSettings("1.1");
  ASSERT_TRUE(peers.StepUntil([&] { return late.net->inRoom(); }));
  EXPECT_EQ(reader.seen, 3);
  EXPECT_EQ(late.net->RoomPropertyValue("missing"), std::nullopt);
  late.net->RemoveCallbacks(reader);
}

TEST(NetRooms, TheUserCapRefusesTheNextConnectionWithItsOwnCallback) {
  ServerConfig config;
  config.maxUsers = 2;
  NetPeers peers(7, config);
  peers.Join("A");
  peers.Join("B");
  Peer& third = peers.Add("C");
  third.net->ConnectUsingSettings("1.1");
  ASSERT_TRUE(peers.StepUntil([&] { return third.listener->Saw("MaxUsers"); }));
  EXPECT_FALSE(third.net->isConnected());
  EXPECT_EQ(third.net->state(), ClientState::Disconnected);
  // A place frees up when someone leaves, and the next attempt gets in.
  peers[0].net->Disconnect();
  peers.Step(2);
  third.net->ConnectUsingSettings("1.1");
  EXPECT_TRUE(peers.StepUntil([&] { return third.net->inRoom(); }));
}

TEST(NetRooms, OneConnectionAttemptAtATimeAndAMissingTransportFailsWithItsCause) {
  NetPeers peers;
  Peer& p = peers.Add("A");
  p.net->ConnectUsingSettings("1.1");
  EXPECT_FALSE(p.net->ConnectUsingSettings("1.1"));  // one attempt at a time
  peers.Step(3);
  EXPECT_TRUE(p.net->isConnected());

  // Without any transport, connecting fails and says why.
  World world(3);
  auto& net = world.Install(std::make_unique<NetworkClient>(world, nullptr));
  Listener l(net);
  net.AddCallbacks(l);
  net.ConnectUsingSettings("1.1");
  world.Step(1 / 60.0f);
  EXPECT_TRUE(l.Saw("Failed:server unreachable"));
  EXPECT_TRUE(world.log().Contains("connecting failed: server unreachable"));
}

TEST(NetRooms, PlayersEnteringAndLeavingAreReported) {
  NetPeers peers;
  Peer& a = peers.Join("A");
  Peer& b = peers.Join("B");
  peers.Step(2);
  EXPECT_TRUE(a.listener->Saw("Entered:2"));
  b.net->Disconnect();
  peers.Step(2);
  EXPECT_TRUE(a.listener->Saw("Left:2"));
  EXPECT_EQ(a.net->playerCount(), 1);
  EXPECT_TRUE(b.listener->Saw("Disconnected:disconnected by the client"));
  EXPECT_FALSE(b.net->inRoom());
}

TEST(NetRooms, TheHostLeavingPromotesTheEarliestRemainingPlayer) {
  NetPeers peers;
  for (const char* n : {"A", "B", "C"}) {
    Peer& p = peers.Add(n);
    p.world->scenes().LoadScene("Staging");
    p.net->ConnectUsingSettings("1.1");
    ASSERT_TRUE(peers.StepUntil([&] { return p.net->inRoom(); }));
  }
  NetworkView& sceneView = *peers[1].View(1);
  EXPECT_FALSE(sceneView.isMine());
  EXPECT_TRUE(peers[0].View(1)->isMine());
  EXPECT_EQ(sceneView.ownerActor(), 1);

  peers[0].net->Disconnect();
  peers.Step(3);
  EXPECT_TRUE(peers[1].listener->Saw("Host:2"));
  EXPECT_TRUE(peers[2].listener->Saw("Host:2"));
  EXPECT_TRUE(peers[1].net->isHost());
  EXPECT_FALSE(peers[2].net->isHost());
  // The scene objects pass to the new host.
  EXPECT_TRUE(sceneView.isMine());
  EXPECT_EQ(sceneView.ownerActor(), 2);
  EXPECT_FALSE(peers[2].View(1)->isMine());
  // And the new host can act for them: a host-only destroy of a scene object works.
  EXPECT_TRUE(peers[1].net->Destroy(sceneView.gameObject()));
  peers.Step(3);
  EXPECT_EQ(peers[2].View(1), nullptr);
}

}  // namespace
}  // namespace stackup::net::test
