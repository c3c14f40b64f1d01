/*
 * Walks agents over a baked test room and checks how they join the mesh, move, stop, avoid one
 * another and recover from bad input. The fixture bakes the room before a test starts, so Spawn
 * can place an object and have its agent join at once. Tests then give a destination, step frames
 * and compare the transform, velocity and remaining distance. Many also compare the number of log
 * lines before and after, because ordinary misses must stay silent and bad values must not flood
 * the log. The last test builds its own world to cover agents that exist before a mesh does.
 */
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavWorld.h"
#include "tests/engine/nav/NavTestMaps.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class NavAgentTest : public test::WorldTest {
 protected:
  // An ASSERT that fails in SetUp skips the test body, so no test runs against a room that did not
  // bake.
  void SetUp() override {
    nav = &world.Install(std::make_unique<NavWorld>(world));
    ASSERT_EQ(nav->Bake(test::WallRoom()), NavStatus::Ok);
  }
  // The position is set before the component is added, because the agent looks for the mesh where
  // its object stands at that moment.
  NavMeshAgent& Spawn(const Vec3& at, const char* name = "walker") {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(at);
    return go.AddComponent<NavMeshAgent>();
  }
  // Step until the agent's velocity is exactly zero after it moved, or `seconds` pass.
  void WalkUntilStill(NavMeshAgent& a, float seconds) {
    // Velocity is still zero right after SetDestination, so without this flag the wait would end
    // on a frame before the agent sets off. Running out of time is not reported here; callers
    // check the result themselves.
    bool moved = false;
    for (float t = 0; t < seconds; t += test::kFrame) {
      Frames(1);
      moved |= a.velocity().SqrMagnitude() > 0;
      if (moved && a.velocity() == Vec3{}) return;
    }
  }
  // Counts lines of every level, so tests compare it with an earlier count and not with a fixed
  // number.
  std::size_t LogLines() { return world.log().Lines().size(); }
  NavWorld* nav = nullptr;
};

TEST_F(NavAgentTest, JoinsTheMeshWhereItStands) {
  // Starts 0.4 m above the floor, so the height check proves that joining moved the object and did
  // not just accept it.
  NavMeshAgent& a = Spawn({-5, 0.4f, -5});
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.15f) << "snapped onto the floor";
  EXPECT_EQ(a.remainingDistance(), 0.0f);
}

// Arrival halts the agent exactly (velocity zero) with the stopping distance left to go,
// or a little less: callers test `remainingDistance() < stoppingDistance`.
TEST_F(NavAgentTest, ArrivesWithinStoppingDistance) {
  for (float stop : {0.0f, 0.2f, 0.5f, 1.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << "stoppingDistance " << stop);
    NavMeshAgent& a = Spawn({-5, 0, -5});
    a.stoppingDistance = stop;
    const Vec3 goal{5, 0, -5};
    ASSERT_TRUE(a.SetDestination(goal));
    WalkUntilStill(a, 20);
    EXPECT_EQ(a.velocity(), Vec3{});
    EXPECT_TRUE(a.hasPath());
    // The caller's test is a strict less-than, so stopping exactly at the distance would never
    // count as arrived. With a stopping distance of 0 nothing can be less, hence the small
    // allowance instead. Together with the lower bound, a distance of 1.0 must end between 0.95
    // and 1.0.
    if (stop > 0) {
      EXPECT_LT(a.remainingDistance(), stop);
    } else {
      EXPECT_LE(a.remainingDistance(), 0.01f);
    }
    EXPECT_GE(a.remainingDistance(), stop - 0.05f);
    // The last leg is straight (it comes from the gap), so the straight distance agrees.
    EXPECT_NEAR(test::FlatDistance(a.transform().position(), goal), stop, 0.06f);
    // The next round spawns on the same spot, where an agent left over from this one would get in
    // its way.
    world.Destroy(a.gameObject());
    Frames(1);
  }
}

TEST_F(NavAgentTest, RemainingDistanceShrinksAlongThePath) {
  NavMeshAgent& a = Spawn({-5, 0, -5});
  ASSERT_TRUE(a.SetDestination({5, 0, -5}));
  const float length = nav->CalculatePath({-5, 0, -5}, {5, 0, -5}).Length();
  EXPECT_NEAR(a.remainingDistance(), length, 0.05f) << "known at once: planning is synchronous";
  float last = a.remainingDistance();
  int frames = 0;
  // The cap of 1200 frames, 20 s, keeps an agent that gets stuck from hanging the test.
  while (a.remainingDistance() > 0.01f && frames < 60 * 20) {
    Frames(1);
    ++frames;
    // Both ends of the path are fixed, so the distance may only fall; the slack covers rounding.
    ASSERT_LE(a.remainingDistance(), last + 1e-3f) << "frame " << frames;
    last = a.remainingDistance();
  }
  EXPECT_LT(last, 0.02f);
  // 3.5 m/s over roughly 25 m with speeding up and braking.
  EXPECT_NEAR(frames / 60.0f, length / a.speed, 1.0f);
}

TEST_F(NavAgentTest, WalksRoundTheWallNotThroughIt) {
  NavMeshAgent& a = Spawn({-5, 0, -5});
  ASSERT_TRUE(a.SetDestination({5, 0, -5}));
  Vec3 prev = a.transform().position();
  for (int i = 0; i < 60 * 15; ++i) {
    Frames(1);
    const Vec3 p = a.transform().position();
    // Tests the segment between two successive positions, so a jump over the wall within one frame
    // is caught even if both ends are on open floor.
    ASSERT_FALSE(test::CrossesWall(prev, p)) << "frame " << i;
    prev = p;
  }
  EXPECT_LT(test::FlatDistance(prev, Vec3{5, 0, -5}), 0.05f);
}

TEST_F(NavAgentTest, StopHoldsThePathAndResumeFinishesIt) {
  NavMeshAgent& a = Spawn({-8, 0, -8});
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  Frames(60);
  // Makes sure the agent is near full speed first, or the braking check below would prove little.
  ASSERT_GT(a.velocity().Magnitude(), 3.0f);
  a.isStopped = true;
  // 3.5 / 8 is about 0.44 s, or 27 frames, so 45 leave some to spare.
  Frames(45);  // braking from 3.5 m/s at 8 m/s² takes under half a second
  EXPECT_EQ(a.velocity(), Vec3{});
  const Vec3 held = a.transform().position();
  const float left = a.remainingDistance();
  Frames(30);
  // Exact equality: a stopped agent may not creep, not even by rounding.
  EXPECT_EQ(a.transform().position(), held);
  EXPECT_TRUE(a.hasPath());
  EXPECT_FLOAT_EQ(a.remainingDistance(), left);
  // The route runs straight along x = -8, so the flat distance to the goal is also the length of
  // path left.
  EXPECT_NEAR(left, test::FlatDistance(held, Vec3{-8, 0, 8}), 0.05f);

  a.isStopped = false;
  WalkUntilStill(a, 10);
  EXPECT_LT(test::FlatDistance(a.transform().position(), Vec3{-8, 0, 8}), 0.05f);
}

TEST_F(NavAgentTest, ZeroSpeedStandsStill) {
  NavMeshAgent& a = Spawn({-8, 0, -8});
  // A speed of 0 does not refuse the destination. The path is held, and raising the speed later
  // sets the agent walking without a second SetDestination.
  a.speed = 0;
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  const Vec3 start = a.transform().position();
  Frames(30);
  EXPECT_EQ(a.transform().position(), start);
  a.speed = 2;
  Frames(60);
  const float walked = test::FlatDistance(a.transform().position(), start);
  // One second at 2 m/s can cover 2 m at most. Speeding up at 8 m/s² takes 0.25 s and costs about
  // 0.25 m, so the lower bound is loose.
  EXPECT_GT(walked, 1.2f);
  EXPECT_LE(walked, 2.0f + 1e-3f);
}

TEST_F(NavAgentTest, NonFiniteSettingsNeitherMoveNorPoisonNeighbours) {
  NavMeshAgent& a = Spawn({-8, 0, -8}, "broken");
  // The two stand 0.5 m apart, less than their combined radii of 0.7 m, so the crowd has to weigh
  // one against the other and a NaN could spread.
  NavMeshAgent& b = Spawn({-7.5f, 0, -8}, "neighbour");
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  ASSERT_TRUE(b.SetDestination({-7.5f, 0, 8}));
  a.speed = kNaN;
  a.radius = std::numeric_limits<float>::infinity();
  const std::size_t lines = LogLines();
  Frames(60);
  EXPECT_TRUE(a.transform().position().IsFinite());
  EXPECT_LT(test::FlatDistance(a.transform().position(), Vec3{-8, 0, -8}), 0.5f) << "NaN speed counts as 0";
  EXPECT_TRUE(b.transform().position().IsFinite());
  EXPECT_GT(b.transform().position().z, -6.0f) << "the neighbour walks on";
  // Two bad settings over 60 frames give a single line, not one for each setting or each frame.
  EXPECT_EQ(LogLines(), lines + 1);
  // Finite values are enough to recover: the agent finishes the destination it was given before it
  // broke.
  a.speed = 3.5f;
  a.radius = 0.35f;
  WalkUntilStill(a, 10);
  EXPECT_LT(test::FlatDistance(a.transform().position(), Vec3{-8, 0, 8}), 0.05f);
}

TEST_F(NavAgentTest, WarpTeleportsAndClearsThePath) {
  NavMeshAgent& a = Spawn({-8, 0, -8});
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  Frames(30);
  // The target is 0.5 m above the floor; Warp, like joining, settles on the nearest mesh.
  ASSERT_TRUE(a.Warp({5, 0.5f, 5}));
  EXPECT_NEAR(test::FlatDistance(a.transform().position(), Vec3{5, 0, 5}), 0.0f, 0.15f);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.velocity(), Vec3{});
  // Some frames later the agent must still be there, with no remnant of the old path pulling it
  // away.
  Frames(10);
  EXPECT_NEAR(test::FlatDistance(a.transform().position(), Vec3{5, 0, 5}), 0.0f, 0.15f);

  const Vec3 before = a.transform().position();
  const std::size_t lines = LogLines();
  EXPECT_FALSE(a.Warp({50, 0, 50}));
  EXPECT_FALSE(a.Warp({kNaN, 0, 0}));
  EXPECT_EQ(a.transform().position(), before);
  EXPECT_EQ(LogLines(), lines + 1) << "only the non-finite warp is logged";
}

TEST_F(NavAgentTest, MovedTransformCarriesOnToTheDestination) {
  NavMeshAgent& a = Spawn({-8, 0, -8});
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  Frames(10);
  // Writing the transform directly is not a Warp: the agent goes on from the new place and keeps
  // its goal.
  a.transform().SetPosition({-3, 0, 0});
  Frames(1);
  // One frame at 3.5 m/s covers less than 0.06 m, so a larger gap would mean the move was undone.
  EXPECT_LT(test::FlatDistance(a.transform().position(), Vec3{-3, 0, 0}), 0.2f);
  WalkUntilStill(a, 10);
  EXPECT_LT(test::FlatDistance(a.transform().position(), Vec3{-8, 0, 8}), 0.05f);
}

TEST_F(NavAgentTest, TurnsTowardWhereItWalks) {
  NavMeshAgent& a = Spawn({-8, 0, -8});
  ASSERT_TRUE(a.SetDestination({-2, 0, -8}));
  Frames(60);
  // A dot product above 0.99 means facing within about 8 degrees of +x, the direction of travel.
  EXPECT_GT(Dot(a.transform().forward(), Vec3::Right()), 0.99f);

  NavMeshAgent& b = Spawn({-8, 0, 8}, "fixed");
  b.updateRotation = false;
  ASSERT_TRUE(b.SetDestination({-2, 0, 8}));
  Frames(60);
  // The object was spawned unrotated, so an exact match shows that the agent never wrote the
  // rotation while it walked.
  EXPECT_EQ(b.transform().rotation(), Quat::Identity());
}

TEST_F(NavAgentTest, BadDestinationsKeepTheOldPath) {
  NavMeshAgent& a = Spawn({-5, 0, -5});
  ASSERT_TRUE(a.SetDestination({-3, 0, 5}));
  const std::size_t lines = LogLines();
  EXPECT_FALSE(a.SetDestination({50, 0, 50}));
  EXPECT_EQ(LogLines(), lines) << "no mesh near the target is an ordinary miss";
  EXPECT_FALSE(a.SetDestination({kNaN, 0, 0}));
  EXPECT_EQ(LogLines(), lines + 1);
  EXPECT_TRUE(a.hasPath());
  // A refused target must leave the stored destination alone too, not only the path.
  EXPECT_NEAR(test::FlatDistance(a.destination(), Vec3{-3, 0, 5}), 0.0f, 0.05f);
}

TEST_F(NavAgentTest, AgentFarFromTheMeshWarnsOnce) {
  // Taken before Spawn so that the line may come from joining or from a later call. One line has
  // to cover the failed join, both refused destinations and five frames.
  const std::size_t lines = LogLines();
  NavMeshAgent& a = Spawn({40, 0, 40});
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination({5, 0, 5}));
  EXPECT_FALSE(a.SetDestination({5, 0, 5}));
  Frames(5);
  EXPECT_EQ(LogLines(), lines + 1);
  EXPECT_EQ(a.transform().position(), (Vec3{40, 0, 40}));
  // Warp is the way back for an agent that found no mesh; after it, destinations work as usual.
  ASSERT_TRUE(a.Warp({5, 0, 5}));
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.SetDestination({5, 0, 8}));
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheCrowd) {
  NavMeshAgent& a = Spawn({-5, 0, -5});
  ASSERT_TRUE(a.SetDestination({-3, 0, 5}));
  EXPECT_EQ(nav->crowd()->count(), 1);
  // Disabling takes effect at once, without a step: the agent leaves the crowd and its path is
  // dropped.
  a.SetEnabled(false);
  EXPECT_EQ(nav->crowd()->count(), 0);
  EXPECT_FALSE(a.hasPath());
  const Vec3 held = a.transform().position();
  Frames(30);
  EXPECT_EQ(a.transform().position(), held);
  // Moved while disabled, so enabling has to join the mesh at the new place and not where the
  // agent left it.
  a.transform().SetPosition({5, 0, 5});
  a.SetEnabled(true);
  EXPECT_EQ(nav->crowd()->count(), 1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_NEAR(test::FlatDistance(a.transform().position(), Vec3{5, 0, 5}), 0.0f, 0.15f);
  // Deactivating the whole object must take the agent out of the crowd just as disabling the
  // component does.
  a.gameObject().SetActive(false);
  EXPECT_EQ(nav->crowd()->count(), 0);
}

// The agents walk the same line towards each other, so without avoidance they would meet head on.
// The gap is sampled every frame and its smallest value kept: with radii of 0.35 it must stay
// above 0.6 m.
TEST_F(NavAgentTest, TwoAgentsDoNotWalkThroughEachOther) {
  NavMeshAgent& a = Spawn({-8, 0, -2}, "a");
  NavMeshAgent& b = Spawn({-2, 0, -2}, "b");
  ASSERT_TRUE(a.SetDestination({-2, 0, -2}));
  ASSERT_TRUE(b.SetDestination({-8, 0, -2}));
  float closest = 100;
  for (int i = 0; i < 60 * 5; ++i) {
    Frames(1);
    closest = std::min(closest, Distance(a.transform().position(), b.transform().position()));
  }
  EXPECT_GT(closest, a.radius + b.radius - 0.1f);
}

TEST_F(NavAgentTest, NewMeshPlacesAgentsAgain) {
  NavMeshAgent& a = Spawn({-5, 0, -5});
  // The saved bytes describe the same room, so loading them replaces the mesh without changing the
  // ground. The agent must be placed on the new one without being spawned again.
  const std::vector<std::uint8_t> cache = nav->SaveCache();
  ASSERT_EQ(nav->LoadCache(cache), NavStatus::Ok);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.SetDestination({5, 0, -5}));

  const std::size_t lines = LogLines();
  // Keeps only the first 40 bytes of a good cache.
  EXPECT_EQ(nav->LoadCache(std::vector<std::uint8_t>(cache.begin(), cache.begin() + 40)), NavStatus::CorruptData);
  EXPECT_EQ(LogLines(), lines + 1);
  EXPECT_TRUE(a.hasPath()) << "a rejected cache leaves the current mesh and agents alone";
}

TEST_F(NavAgentTest, ClonedAgentStartsUnlinked) {
  NavMeshAgent& a = Spawn({-5, 0, -5});
  a.speed = 1.5f;
  ASSERT_TRUE(a.SetDestination({5, 0, -5}));
  // Settings such as speed are copied, but the running state is not: the copy gets its own place
  // in the crowd, making two, and has no path. Sharing either would let one agent steer the other.
  GameObject& copy = world.Clone(a.gameObject());
  NavMeshAgent* b = copy.GetComponent<NavMeshAgent>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->speed, 1.5f);
  EXPECT_EQ(nav->crowd()->count(), 2);
  EXPECT_FALSE(b->hasPath());
}

TEST_F(NavAgentTest, QueriesRejectNonFiniteInputWithOneLine) {
  const std::size_t lines = LogLines();
  EXPECT_EQ(nav->SamplePosition({kNaN, 0, 0}, {1, 1, 1}).status, NavStatus::InvalidInput);
  EXPECT_EQ(LogLines(), lines + 1);
  EXPECT_EQ(nav->SamplePosition({0, 0, 0}, {1, std::numeric_limits<float>::infinity(), 1}).status,
            NavStatus::InvalidInput);
  EXPECT_EQ(nav->CalculatePath({0, 0, 0}, {kNaN, 0, 0}).status, NavPathStatus::Invalid);
  EXPECT_EQ(nav->Raycast({kNaN, 0, 0}, {0, 0, 0}).status, NavStatus::InvalidInput);
  // Each of the four bad calls logs its own line, unlike the agent warnings that are given once.
  EXPECT_EQ(LogLines(), lines + 4);
  EXPECT_TRUE(nav->SamplePosition({3, 0, 3}, {1, 1, 1}).found());
  EXPECT_FALSE(nav->SamplePosition({60, 0, 3}, {1, 1, 1}).found());
  EXPECT_EQ(LogLines(), lines + 4) << "misses are not errors";
}

// A follower re-aims every frame at a target walking away; once the target halts, the
// follower stops its stopping distance short of it.
TEST_F(NavAgentTest, FollowerReAimingEveryFrameArrives) {
  NavMeshAgent& a = Spawn({-8, 0, -8});
  a.stoppingDistance = 2.0f;
  Vec3 target{-8, 0, -6};
  for (int i = 0; i < 60 * 4; ++i) {
    // At 2 m/s for 240 frames the target covers 8 m and halts near z = 2 when the loop ends, well
    // before the limit of 8.
    if (target.z < 8) target.z += 2.0f / 60.0f;
    // Replaces the path on every frame, so planning again must not throw away the speed gained so
    // far.
    ASSERT_TRUE(a.SetDestination(target));
    Frames(1);
  }
  WalkUntilStill(a, 5);
  EXPECT_EQ(a.velocity(), Vec3{});
  EXPECT_NEAR(test::FlatDistance(a.transform().position(), target), 2.0f, 0.06f);
}

// Many agents crossing each other's ways on long paths, pushing and being pushed, all get
// where they were sent.
TEST_F(NavAgentTest, CrowdCrossingTheRoomAllArrive) {
  std::vector<NavMeshAgent*> agents;
  std::vector<Vec3> goals;
  for (int i = 0; i < 12; ++i) {
    // Starts run from z = -8 to 7.4 while goals run from 8 to -7.4, so the first agent must end
    // opposite the last and their routes cross in the middle.
    const float z = -8.0f + 1.4f * static_cast<float>(i);
    agents.push_back(&Spawn({-8, 0, z}));
    agents.back()->stoppingDistance = 0.1f;
    goals.push_back({7, 0, 8.0f - 1.4f * static_cast<float>(i)});  // the other side, in reverse order
    ASSERT_TRUE(agents.back()->SetDestination(goals.back()));
  }
  // A fixed time, because WalkUntilStill follows one agent and here all twelve must have come to
  // rest.
  Seconds(25);
  for (std::size_t i = 0; i < agents.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "agent " << i);
    EXPECT_EQ(agents[i]->velocity(), Vec3{});
    EXPECT_LT(test::FlatDistance(agents[i]->transform().position(), goals[i]), 0.3f);
  }
}

// Uses a plain World, since the fixture would already have baked a mesh. An agent added without
// one waits; Bake then places it with no further call from the test.
TEST(NavWorldNoMesh, AgentsWaitForAMesh) {
  World world(1);
  NavWorld& nav = world.Install(std::make_unique<NavWorld>(world));
  GameObject& go = world.CreateObject("walker");
  go.transform().SetPosition({-5, 0, -5});
  NavMeshAgent& a = go.AddComponent<NavMeshAgent>();
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, {1, 1, 1}).found());
  EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, {1, 1, 1}).found());
  // Both samples failed for the same reason, and only the first is logged.
  EXPECT_EQ(world.log().Count("without a navigation mesh"), 1u);
  ASSERT_EQ(nav.Bake(test::WallRoom()), NavStatus::Ok);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.SetDestination({-3, 0, 5}));
  test::StepSeconds(world, 4);
  EXPECT_LT(test::FlatDistance(go.transform().position(), Vec3{-3, 0, 5}), 0.05f);
}

}  // namespace
}  // namespace stackup
