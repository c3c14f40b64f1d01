// Offline mode: the same game code runs with nothing contacted.
#include <gtest/gtest.h>

#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

// Runs a single client in offline mode through joining, remote calls, object creation, room
// properties and disconnecting. Switching the mode on makes the client count as connected at once,
// but callbacks and the room arrive with later steps, so the tests step twice before relying on
// them. Direct calls run inside the RPC call itself, whereas via-server calls and property notices
// are checked after a further step.
TEST(NetOffline, ReportsConnectedAtOnceAndJoiningMakesALocalRoom) {
  NetPeers peers;
  Peer& solo = peers.Add("Solo");
  ASSERT_TRUE(solo.net->SetOfflineMode(true));
  EXPECT_TRUE(solo.net->isConnected());
  EXPECT_FALSE(solo.net->ConnectUsingSettings("1.1"));
  peers.Step(2);  // the listener joins at random on the connected callback
  // Comparing the whole list also proves that no "NoRoom" event came first, which the first player
  // on a real server does get before creating a room.
  EXPECT_EQ(solo.listener->events, (std::vector<std::string>{"Connected", "Joined"}));
  EXPECT_TRUE(solo.net->inRoom());
  EXPECT_TRUE(solo.net->isHost());
  EXPECT_EQ(solo.net->playerCount(), 1);
  EXPECT_EQ(solo.net->players()[0].name, "Solo");
  EXPECT_EQ(peers.hub.server("EU").userCount(), 0u);  // nothing was contacted
}

TEST(NetOffline, CallsAndCreationsRunLocally) {
  NetPeers peers;
  Peer& solo = peers.Add("Solo");
  solo.net->SetOfflineMode(true);
  peers.Step(2);
  GameObject* obj = solo.net->Instantiate("Test/Probe", {}, {});
  ASSERT_NE(obj, nullptr);
  NetworkView& view = *obj->GetComponent<NetworkView>();
  EXPECT_TRUE(view.isMine());
  Probe& probe = *obj->GetComponent<Probe>();
  view.RPC("MarkRPC", RpcTarget::ToAll, {Arg(1)});
  view.RPC("MarkRPC", RpcTarget::ToOthers, {Arg(2)});
  view.RPC("MarkRPC", RpcTarget::ToHost, {Arg(3)});
  view.RPC("MarkRPC", RpcTarget::ToAllBufferedViaServer, {Arg(4)});
  // The arguments tell which call ran. ToAll includes the sender, and ToHost reaches it because
  // the lone player is the host; ToOthers has nobody to reach, so 2 never appears.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"MarkRPC:1", "MarkRPC:3"}));
  peers.Step(1);  // the via-server call still waits for the delivery step
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"MarkRPC:1", "MarkRPC:3", "MarkRPC:4"}));
  solo.net->SetRoomProperty("roomIndex", 2);
  solo.net->SetRoomOpen(false);
  peers.Step(1);
  EXPECT_TRUE(solo.listener->Saw("Prop:roomIndex=2"));
  EXPECT_TRUE(solo.net->Destroy(*obj));
  peers.Step(1);
  EXPECT_TRUE(solo.world->FindObjectsOfType<Probe>().empty());
}

TEST(NetOffline, DisconnectEndsTheOfflineSession) {
  World world(1);
  // The null transport makes an ordinary connection attempt fail as unreachable, so this session
  // can only come from offline mode.
  auto& net = world.Install(std::make_unique<NetworkClient>(world, nullptr));
  Listener l(net);
  net.AddCallbacks(l);
  net.SetOfflineMode(true);
  world.Step(1 / 60.0f);
  world.Step(1 / 60.0f);
  ASSERT_TRUE(net.inRoom());
  net.Disconnect();
  world.Step(1 / 60.0f);
  EXPECT_FALSE(net.isConnected());
  // Disconnecting clears the mode itself as well as the connection, and the listener hears the
  // same cause as after an online disconnect.
  EXPECT_FALSE(net.offlineMode());
  EXPECT_TRUE(l.Saw("Disconnected:disconnected by the client"));
}

}  // namespace
}  // namespace stackup::net::test
