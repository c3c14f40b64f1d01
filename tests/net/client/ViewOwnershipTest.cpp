// Networked creation and destruction: identifiers, owners, and who may destroy what.
#include <gtest/gtest.h>

#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

// Two peers, Ann at index 0 and Bob at index 1, share a room, and the tests check what one peer's
// Instantiate, Destroy or Disconnect leaves on the other. A test acts on one peer, takes the view
// identifier from the object it got back, steps the peers so messages can travel, then looks the
// same identifier up on the other peer. The last test adds a client without a room, to show
// creation being turned down.
class NetTwoInRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    // Join order matters: Bob comes second, which makes him peers[1] and the actor 2 that the
    // tests expect.
    peers.Join("Ann");
    peers.Join("Bob");
  }
  NetPeers peers;
};

TEST_F(NetTwoInRoom, CreationIsOwnedByTheCreatorAndPlacedAlikeEverywhere) {
  GameObject* mine = peers[1].net->Instantiate("Test/Probe", {1, 2, 3}, Quat::Euler(0, 90, 0));
  ASSERT_NE(mine, nullptr);
  NetworkView& view = *mine->GetComponent<NetworkView>();
  // Identifiers are numbered within a block for each actor, so the first view made by actor 2 is
  // one past 2 * kViewIdsPerActor.
  EXPECT_EQ(view.viewID(), 2 * kViewIdsPerActor + 1);
  EXPECT_TRUE(view.isMine());
  EXPECT_EQ(view.ownerActor(), 2);
  peers.Step(2);
  NetworkView* copy = peers[0].View(view.viewID());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isMine());
  EXPECT_EQ(copy->ownerActor(), 2);
  ASSERT_NE(copy->owner(), nullptr);
  EXPECT_EQ(copy->owner()->name, "Bob");
  const Vec3 p = copy->transform().position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, 3);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(NetTwoInRoom, EveryViewOfATemplateGetsItsOwnIdentifierInOrder) {
  GameObject* pair = peers[0].net->Instantiate("Test/Pair", {}, {});
  const auto views = pair->GetComponentsInChildren<NetworkView>(true);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1]->viewID(), views[0]->viewID() + 1);
  GameObject* next = peers[0].net->Instantiate("Test/Probe", {}, {});
  // The pair used up n and n + 1, so the next object starts at n + 2.
  EXPECT_EQ(next->GetComponent<NetworkView>()->viewID(), views[0]->viewID() + 2);
  peers.Step(2);
  ASSERT_NE(peers[1].View(views[1]->viewID()), nullptr);
  EXPECT_EQ(peers[1].View(views[1]->viewID())->gameObject().name(), "PairChild");
  // A call on the child's view reaches the child only.
  views[1]->RPC("PingRPC", RpcTarget::ToOthers);
  peers.Step(2);
  EXPECT_EQ(peers[1].ProbeOf(views[1]->viewID())->calls.size(), 1u);
  EXPECT_TRUE(peers[1].ProbeOf(views[0]->viewID())->calls.empty());
}

TEST_F(NetTwoInRoom, OnlyTheOwnerDestroys) {
  GameObject* obj = peers[0].net->Instantiate("Test/Probe", {}, {});
  const int id = obj->GetComponent<NetworkView>()->viewID();
  peers.Step(2);
  GameObject& copy = peers[1].View(id)->gameObject();
  EXPECT_FALSE(peers[1].net->Destroy(copy));
  EXPECT_EQ(peers[1].LogCount("only the owner destroys"), 1u);
  // Had the refused call still sent something, these steps would deliver it and Ann's original
  // would be gone.
  peers.Step(2);
  EXPECT_NE(peers[0].View(id), nullptr);
  EXPECT_NE(peers[1].View(id), nullptr);

  EXPECT_TRUE(peers[0].net->Destroy(*obj));
  peers.Step(2);
  EXPECT_EQ(peers[0].View(id), nullptr);
  EXPECT_EQ(peers[1].View(id), nullptr);
  EXPECT_TRUE(peers[1].world->FindObjectsOfType<Probe>().empty());
}

TEST_F(NetTwoInRoom, ALeaversObjectsAreRemovedEverywhereAndNotReplayed) {
  GameObject* bobs = peers[1].net->Instantiate("Test/Probe", {}, {});
  const int bobsId = bobs->GetComponent<NetworkView>()->viewID();
  // The buffered call sets up the check on the late joiner: replayed without Bob's object, it
  // would log an unknown view there.
  bobs->GetComponent<NetworkView>()->RPC("MarkRPC", RpcTarget::ToAllBuffered, {Arg(1)});
  GameObject* anns = peers[0].net->Instantiate("Test/Probe", {}, {});
  const int annsId = anns->GetComponent<NetworkView>()->viewID();
  peers.Step(2);
  ASSERT_NE(peers[0].View(bobsId), nullptr);

  peers[1].net->Disconnect();
  peers.Step(2);
  EXPECT_EQ(peers[0].View(bobsId), nullptr);
  EXPECT_NE(peers[0].View(annsId), nullptr);

  Peer& late = peers.Join("Cy");
  peers.Step(2);
  EXPECT_EQ(late.View(bobsId), nullptr);
  EXPECT_NE(late.View(annsId), nullptr);
  EXPECT_EQ(late.LogCount("unknown view"), 0u);
}

TEST_F(NetTwoInRoom, CreationNeedsARoomAndAKnownTemplate) {
  World lone(5);
  RegisterTestContent(lone);
  auto& net = lone.Install(std::make_unique<NetworkClient>(lone, nullptr));
  EXPECT_EQ(net.Instantiate("Test/Probe", {}, {}), nullptr);
  EXPECT_TRUE(lone.log().Contains("outside a room"));

  EXPECT_EQ(peers[0].net->Instantiate("Test/Nothing", {}, {}), nullptr);
  // Without these steps Bob's log would be empty even if a creation message were on its way.
  peers.Step(2);
  EXPECT_EQ(peers[1].LogCount("Test/Nothing"), 0u);  // nothing was sent
}

}  // namespace
}  // namespace stackup::net::test
