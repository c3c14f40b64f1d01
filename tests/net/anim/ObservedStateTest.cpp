// Observed state of objects the way the game uses it: a player's avatar (transform and
// animator parameters sent by its owner) and a hostile in the map (a scene object driven on
// the host, and on the next host once the first leaves).
#include <gtest/gtest.h>

#include "engine/anim/AnimatorSystem.h"
#include "net/anim/NetworkAnimatorSync.h"
#include "net/client/NetworkTransformSync.h"
#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

// One parameter of each type the animator knows here, over a single looping state. No transition
// reads them, so values change only when a test or the network sets them.
constexpr const char* kGraph = R"({
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Fire", "type": "trigger"},
                 {"name": "Speed", "type": "float"}, {"name": "Gun", "type": "int"}],
  "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true}]}]
})";

// Run for every peer's world, because an object made by one peer is built on the others from their
// own template of the same name.
void AddAvatarContent(World& w, std::shared_ptr<const AnimatorController> graph) {
  w.Install(std::make_unique<AnimatorSystem>(w));
  w.templates().Register("Test/Avatar", [graph](World& world) -> GameObject& {
    GameObject& go = world.CreateObject("Avatar");
    go.AddComponent<NetworkView>();
    go.AddComponent<Animator>(graph);
    go.AddComponent<NetworkTransformSync>();
    go.AddComponent<NetworkAnimatorSync>();
    return go;
  });
  w.scenes().Register(3, "Hostiles", [](World& world) {
    GameObject& hostile = world.CreateObject("Hostile");
    hostile.AddComponent<NetworkTransformSync>();
    // The scene's only view. The tests find the hostile as View(1) on every peer, so adding
    // another view here could change which object that is.
    NetworkView* views[] = {&hostile.AddComponent<NetworkView>()};
    AssignSceneViewIds(world, views);
  });
}

class NetObservedState : public ::testing::Test {
 protected:
  void SetUp() override {
    std::shared_ptr<const AnimatorController> graph;
    const LoadStatus load = AnimatorController::Parse(kGraph, "avatar.json", graph);
    ASSERT_TRUE(load) << load.message;
    // Each peer is in the room before the next one connects, so A comes first and is the host, and
    // B takes over when A leaves. All give the same version string.
    for (const char* n : {"A", "B", "C"}) {
      Peer& p = peers.Add(n);
      AddAvatarContent(*p.world, graph);
      p.world->scenes().LoadScene("Hostiles");
      p.net->ConnectUsingSettings("1.1");
      ASSERT_TRUE(peers.StepUntil([&] { return p.net->inRoom(); }));
    }
  }
  NetPeers peers;
};

TEST_F(NetObservedState, AnAvatarsAnimatorParametersFollowItsOwner) {
  // B owns the avatar, so the owner is neither the host nor the last to join. The copies on A and
  // C appear only after some steps, hence the wait before they are used.
  GameObject* mine = peers[1].net->Instantiate("Test/Avatar", {}, {});
  const int id = mine->GetComponent<NetworkView>()->viewID();
  ASSERT_TRUE(peers.StepUntil([&] { return peers[0].View(id) && peers[2].View(id); }));
  Animator& owner = *mine->GetComponent<Animator>();
  owner.SetBool("Walk", true);
  owner.SetFloat("Speed", 0.75f);
  owner.SetInteger("Gun", 3);
  peers.Step(10);
  for (int p : {0, 2}) {
    Animator& copy = *peers[p].View(id)->gameObject().GetComponent<Animator>();
    EXPECT_TRUE(copy.GetBool("Walk")) << "peer " << p;
    EXPECT_FLOAT_EQ(copy.GetFloat("Speed"), 0.75f);
    EXPECT_EQ(copy.GetInteger("Gun"), 3);
  }
  // A copy's own changes do not travel back: only the owner sends.
  peers[0].View(id)->gameObject().GetComponent<Animator>()->SetInteger("Gun", 9);
  peers.Step(10);
  // The owner keeps 3, and the copy is back at 3 too: the owner's state overwrites the 9 set on A.
  EXPECT_EQ(owner.GetInteger("Gun"), 3);
  EXPECT_EQ(peers[0].View(id)->gameObject().GetComponent<Animator>()->GetInteger("Gun"), 3);
}

TEST_F(NetObservedState, AHostileIsDrivenByTheHostAndThenByTheNextHost) {
  // Peer 0 is the host, so moving its hostile is what the others follow.
  GameObject& onHost = peers[0].View(1)->gameObject();
  onHost.transform().SetPosition({3, 0, 0});
  peers.Step(30);
  EXPECT_NEAR(peers[2].View(1)->transform().position().x, 3, 1e-3);
  // A client moving its copy changes nothing elsewhere.
  peers[2].View(1)->transform().SetPosition({-8, 0, 0});
  peers.Step(30);
  // Read on B, a third peer: C's move to -8 must not reach it, so it still shows the host's 3.
  EXPECT_NEAR(peers[1].View(1)->transform().position().x, 3, 1e-3);

  peers[0].net->Disconnect();
  ASSERT_TRUE(peers.StepUntil([&] { return peers[1].net->isHost(); }));
  // B drives the hostile only once it has become host, so the move waits for the handover. C must
  // then follow B on the same view, although its updates came from A until now.
  peers[1].View(1)->transform().SetPosition({1, 0, 2});
  peers.Step(30);
  EXPECT_NEAR(peers[2].View(1)->transform().position().z, 2, 1e-3);
  EXPECT_EQ(peers[2].LogCount("does not match"), 0u);
}

}  // namespace
}  // namespace stackup::net::test
