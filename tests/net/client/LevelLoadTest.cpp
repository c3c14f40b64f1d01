// Level loading through the network layer holds incoming messages until the scene exists,
// so calls meant for the new scene's objects never reach the old scene's.
#include <gtest/gtest.h>

#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

class NetStagingPair : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"Host", "Guest"}) {
      Peer& p = peers.Add(n);
      p.world->scenes().LoadScene("Staging");
      p.net->ConnectUsingSettings("1.1");
      ASSERT_TRUE(peers.StepUntil([&] { return p.net->inRoom(); }));
    }
  }
  NetPeers peers;
};

TEST_F(NetStagingPair, MessagesWaitForTheLoadedScene) {
  Peer& host = peers[0];
  Peer& guest = peers[1];
  ASSERT_TRUE(host.net->LoadLevel("Map"));
  peers.Step(1);
  ASSERT_EQ(host.View(2)->gameObject().name(), "MapThing1");

  // The guest starts its own load; the host's call for the map's view 2 arrives meanwhile.
  ASSERT_TRUE(guest.net->LoadLevel("Map"));
  EXPECT_TRUE(guest.net->holdingMessages());
  host.View(2)->RPC("MarkRPC", RpcTarget::ToOthers, {Arg(7)});
  Probe* stagingTwin = guest.ProbeOf(2);
  ASSERT_EQ(stagingTwin->gameObject().name(), "StagingThing1");
  peers.Step(2);

  EXPECT_FALSE(guest.net->holdingMessages());
  ASSERT_NE(guest.ProbeOf(2), nullptr);
  EXPECT_EQ(guest.ProbeOf(2)->gameObject().name(), "MapThing1");
  EXPECT_EQ(guest.ProbeOf(2)->calls, (std::vector<std::string>{"MarkRPC:7"}));
}

TEST_F(NetStagingPair, ACallThatStartsALoadHoldsTheCallsBehindIt) {
  // A receiver that loads the map from inside a remote call, as the game's map choice does.
  struct Loader : Behaviour<Loader> {
    void Go() { world().Get<NetworkClient>()->LoadLevel("Map"); }
    const MethodTable& Methods() const override {
      static const MethodTable t{Remote<&Loader::Go>("LoadMapRPC")};
      return t;
    }
  };
  for (auto& p : peers.peers) p->world->FindObjectOfType<Probe>()->gameObject().AddComponent<Loader>();
  NetworkView& hostView = *peers[0].View(1);
  hostView.RPC("LoadMapRPC", RpcTarget::ToOthers);
  hostView.RPC("MarkRPC", RpcTarget::ToOthers, {Arg(1)});  // meant for the map's view 1
  peers.Step(3);
  Probe* probe = peers[1].ProbeOf(1);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->gameObject().name(), "MapThing0");
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"MarkRPC:1"}));
}

// A guest in the room that has not loaded the map yet keeps the calls meant for the map's
// views and hands them over once its own load is done.
TEST_F(NetStagingPair, CallsForAMapNotLoadedYetWaitForTheLoad) {
  Peer& host = peers[0];
  Peer& guest = peers[1];
  for (auto& p : peers.peers)
    for (int id = 1; id <= 3; ++id) p->world->DontDestroyOnLoad(p->View(id)->gameObject());
  ASSERT_TRUE(host.net->LoadLevel("Map"));
  peers.Step(1);
  ASSERT_EQ(host.View(5)->gameObject().name(), "MapThing1");

  host.View(5)->RPC("MarkRPC", RpcTarget::ToOthersBuffered, {Arg(7)});
  host.View(1)->RPC("MarkRPC", RpcTarget::ToOthers, {Arg(1)});  // a view the guest has
  peers.Step(3);
  EXPECT_EQ(guest.ProbeOf(1)->calls, (std::vector<std::string>{"MarkRPC:1"}));
  EXPECT_EQ(guest.LogCount("unknown view"), 0u);

  ASSERT_TRUE(guest.net->LoadLevel("Map"));
  peers.Step(2);
  ASSERT_NE(guest.ProbeOf(5), nullptr);
  EXPECT_EQ(guest.ProbeOf(5)->gameObject().name(), "MapThing1");
  EXPECT_EQ(guest.ProbeOf(5)->calls, (std::vector<std::string>{"MarkRPC:7"}));
}

TEST_F(NetStagingPair, AnUnknownSceneHoldsNothing) {
  EXPECT_FALSE(peers[1].net->LoadLevel("Nowhere"));
  EXPECT_FALSE(peers[1].net->holdingMessages());
  peers[0].View(1)->RPC("PingRPC", RpcTarget::ToOthers);
  peers.Step(2);
  EXPECT_EQ(peers[1].ProbeOf(1)->calls.size(), 1u);
}

TEST_F(NetStagingPair, SceneViewsKeepIdentifiersHeldByPersistentObjects) {
  // A persistent object's view keeps its number; the new scene's views number around it.
  for (auto& p : peers.peers) p->world->DontDestroyOnLoad(p->View(1)->gameObject());
  for (auto& p : peers.peers) p->net->LoadLevel("Map");
  peers.Step(2);
  for (auto& p : peers.peers) {
    EXPECT_EQ(p->View(1)->gameObject().name(), "StagingThing0");
    EXPECT_EQ(p->View(2)->gameObject().name(), "MapThing0");
    EXPECT_EQ(p->View(4)->gameObject().name(), "MapThing2");
  }
}

}  // namespace
}  // namespace stackup::net::test
