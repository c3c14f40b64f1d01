// Move orders, arrival, the chase refresh, turning toward a look point, and patrol node
// choice with reservation and the no-turning-back pause.
#include <gtest/gtest.h>

#include "content/src/GameLayers.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/NodeMovement.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

// Takes the shooting out of a hostile before it is set up, so that no burst or reload disturbs the
// timing of a move. Tests that also need patrol or a chase pass their own lambda to Spawn instead.
void Quiet(EnemyAI& a) { a.MagSize = 0; }

// Adds patrol nodes to the arena. Node gives each one the layer and the small sphere collider of a
// patrol point and marks it as having a path; the links between nodes are left to the test, since
// both ends must exist before they can refer to each other.
class Patrol : public HostileArena {
 protected:
  NodeMovement& Node(const Vec3& at, bool cannotBeOccupied = false) {
    GameObject& o = world.CreateObject("Node");
    o.SetLayer(GameLayerIndex("NodeMovement"));
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>(Vec3{}, 0.3f);
    NodeMovement& n = o.AddComponent<NodeMovement>();
    n.HasPath = true;
    n.CannotBeOccupied = cannotBeOccupied;
    return n;
  }
};

TEST_F(HostileArena, ArrivalWaitsHalfASecondAfterTheOrder) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.Move({0, 0, 0.1f});  // already within 0.2 of the goal
  // 29 frames are about 0.483 s, just short of the half second, so the hostile still counts as
  // moving although it is already close enough. Two more make about 0.517 s and let it arrive.
  Frames(29);
  EXPECT_TRUE(ai.Moving);
  Frames(2);
  EXPECT_FALSE(ai.Moving);
}

TEST_F(HostileArena, AReloadingHostileWalksOnButCannotArrive) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.Move({0, 0, 0.1f});
  ai.IsReload = true;
  // 40 frames are about 0.67 s, past the arrival delay, so the reload alone keeps the order open.
  // Once the flag is cleared, a single frame is enough to arrive.
  Frames(40);
  EXPECT_TRUE(ai.Moving);
  ai.IsReload = false;
  Frames(1);
  EXPECT_FALSE(ai.Moving);
}

TEST_F(HostileArena, AMoveOrderWalksToTheNearestMeshPoint) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  // The goal hangs 2 above the floor, so the order can finish only if it is first brought down to
  // the mesh.
  ai.Move({0, 2, 6});
  Seconds(5);
  EXPECT_FALSE(ai.Moving);
  EXPECT_NEAR(ai.transform().position().z, 6.0f, 0.3f);
}

TEST_F(HostileArena, TheChaseGoalIsRefreshedAtEachSightCheckOnly) {
  EnemyAI& ai = Spawn(kMelee, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanChase = true; });
  GameObject& t = Target({0, 1, 12});
  Frames(8);
  ASSERT_TRUE(ai.Chasing);
  Seconds(0.5f);  // past a chase order
  const Vec3 before = ai.agent->destination();
  t.transform().SetPosition({3, 1, 12});
  const float next = ai.seeRate_Timer;  // seconds until the next check
  // Stops one frame short of the next sight check, where the agent must still hold the old goal.
  // The two frames after it step across the check, and the goal then follows the target to x = 3.
  StepSeconds(world, next - 1.0f / 60.0f);
  EXPECT_EQ(ai.agent->destination(), before);
  Frames(2);
  EXPECT_NEAR(ai.agent->destination().x, 3.0f, 0.05f);
}

TEST_F(HostileArena, ALookPointAtTheOriginDoesNotTurnTheHostile) {
  EnemyAI& ai = Spawn(kSMG, {5, 0, 5}, 90, Quiet);
  Frames(1);
  const Quat before = ai.transform().rotation();
  ai.LookAt({0, 0, 0}, 2);
  Frames(30);
  // Exact equality is meant: a look point of all zeros must not turn the hostile even slightly in
  // 30 frames.
  EXPECT_EQ(ai.transform().rotation(), before);
  ai.LookAt({5, 0, 0.01f}, 2);  // just off the origin: it turns
  Frames(30);
  EXPECT_NE(ai.transform().rotation(), before);
}

TEST_F(Patrol, TheFirstChoiceWalksToTheStartingNodeAndReservesIt) {
  NodeMovement& a = Node({0, 1.25f, 1});
  NodeMovement& b = Node({0, 1.25f, 8});
  // The nodes link to each other, so after reaching the first the hostile has exactly one place to
  // go next.
  a.nodesCanGoTo = {&b};
  b.nodesCanGoTo = {&a};
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& x) {
    x.MagSize = 0;
    x.Can_Patrol = true;
  });
  Frames(1);
  EXPECT_EQ(ai.startingNode.get(), &a);
  EXPECT_TRUE(ai.Patrolling);
  EXPECT_TRUE(a.NodeOccupied);
  // Long enough to reach the first node, 1 ahead, and choose again. The reservation moves with the
  // choice: a is released and b is held while the hostile is still on its way.
  Seconds(4);
  EXPECT_EQ(ai.curNode.get(), &b);  // arrived at a, went on to b
  EXPECT_FALSE(a.NodeOccupied);
  EXPECT_TRUE(b.NodeOccupied);
}

TEST_F(Patrol, APatrolHostileWithoutANodeNearbyNeverPatrols) {
  // At 5 away this node is too far to become the starting node, while the one at 1 in the test
  // above is taken. Finding none clears the patrol flag for good instead of retrying.
  Node({0, 1.25f, 5});
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& x) {
    x.MagSize = 0;
    x.Can_Patrol = true;
  });
  Frames(2);
  EXPECT_FALSE(ai.Can_Patrol);
  EXPECT_FALSE(ai.Moving);
}

// One state of the target node and whether ChooseNode should accept it. A reservation blocks the
// choice unless the node is marked as one that cannot be occupied.
struct ReserveCase {
  const char* name;
  bool occupied;
  bool cannotBeOccupied;
  bool chosen;
};

class Reservation : public Patrol, public ::testing::WithParamInterface<ReserveCase> {};

TEST_P(Reservation, AReservedNodeIsNotChosenUnlessItCannotBeOccupied) {
  const ReserveCase& c = GetParam();
  NodeMovement& here = Node({0, 1.25f, 0});
  NodeMovement& there = Node({0, 1.25f, 5}, c.cannotBeOccupied);
  here.nodesCanGoTo = {&there};
  there.NodeOccupied = c.occupied;
  // Spawned far from both nodes and handed its patrol state by hand, so the result depends on
  // ChooseNode and not on a walk or a search for a starting node.
  EnemyAI& ai = Spawn(kSMG, {20, 0, 20}, 0, Quiet);
  Frames(1);
  // Marks the first choice as already made; otherwise ChooseNode would look for a starting node
  // instead of picking from the links of the current one.
  ai.firstNode = 1;
  ai.Can_Patrol = true;
  ai.curNode = &here;
  here.NodeOccupied = true;
  EXPECT_EQ(ai.ChooseNode(), c.chosen);
  EXPECT_EQ(ai.curNode.get(), c.chosen ? &there : &here);
  // A reservation is given up only when the move goes ahead. A refused hostile keeps its own node
  // reserved, so nobody else can be sent to where it stands.
  EXPECT_EQ(here.NodeOccupied, !c.chosen);
  EXPECT_EQ(ai.Can_Patrol, c.chosen);  // a refused choice pauses patrolling
}

INSTANTIATE_TEST_SUITE_P(Hostiles, Reservation,
                         ::testing::Values(ReserveCase{"Free", false, false, true},
                                           ReserveCase{"Reserved", true, false, false},
                                           ReserveCase{"ReservedButShared", true, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Patrol, PickingTheNodeItCameFromPausesOneToThreeSecondsThenMayPickIt) {
  NodeMovement& from = Node({0, 1.25f, 0});
  NodeMovement& here = Node({0, 1.25f, 5});
  // The only link leads back to where it came from, so the pick must hit the rule against turning
  // back. The refusal also clears prevNode, which is what lets a later call accept the same node.
  here.nodesCanGoTo = {&from};
  EnemyAI& ai = Spawn(kSMG, {20, 0, 20}, 0, Quiet);
  Frames(1);
  ai.firstNode = 1;
  ai.curNode = &here;
  ai.prevNode = &from;
  EXPECT_FALSE(ai.ChooseNode());
  EXPECT_EQ(ai.prevNode.get(), nullptr);
  EXPECT_FALSE(ai.Can_Patrol);
  EXPECT_TRUE(ai.IsInvoking("CanPatrolAgain"));
  // Just under the shortest pause of one second, so patrol must still be off whatever length was
  // drawn.
  Seconds(0.95f);
  EXPECT_FALSE(ai.Can_Patrol);
  ai.Can_Patrol = false;
  // Drops the pending timer so that it cannot switch patrol on, then asks again directly: the
  // cleared prevNode alone must open the way back.
  ai.CancelInvoke("CanPatrolAgain");
  EXPECT_TRUE(ai.ChooseNode());  // the way back is open now
  EXPECT_EQ(ai.curNode.get(), &from);
}

TEST_F(Patrol, TwoHostilesNeverHeadForTheSameNode) {
  NodeMovement& a = Node({-3, 1.25f, 0});
  NodeMovement& b = Node({3, 1.25f, 0});
  // Both hostiles start the same distance from this node and have no other link, so they compete
  // for it as soon as they reach their first nodes.
  NodeMovement& goal = Node({0, 1.25f, 6});
  a.nodesCanGoTo = {&goal};
  b.nodesCanGoTo = {&goal};
  goal.nodesCanGoTo = {&a, &b};
  EnemyAI& one = Spawn(kSMG, {-3, 0, -0.5f}, 0, [](EnemyAI& x) {
    x.MagSize = 0;
    x.Can_Patrol = true;
  });
  EnemyAI& two = Spawn(kSMG, {3, 0, -0.5f}, 0, [](EnemyAI& x) {
    x.MagSize = 0;
    x.Can_Patrol = true;
  });
  // Ten seconds, checked after every frame so that even a brief double claim fails. The null test
  // comes first because two hostiles without a node would otherwise compare equal.
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    ASSERT_FALSE(one.curNode && one.curNode.get() == two.curNode.get()) << "frame " << i;
  }
}

}  // namespace
}  // namespace stackup::test
