// The hostile's eyes and sight check: the hold-on rule, the sight distance, lock-on timing,
// look requests and their timers, and alerts between hostiles.
#include <gtest/gtest.h>

#include "content/src/GameLayers.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/mission/Manager.h"
#include "game/shared/SoundManager.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

// Hostiles that only look: no firing, no patrol.
void Watcher(EnemyAI& a) { a.MagSize = 0; }

// Follows one target through the eyes: the first BoxCast picks it up inside a sight box, and later
// calls keep it for as long as the line to it stays clear. Obstruction is true while a target is
// held, and a drop clears both it and Object.
TEST_F(HostileArena, AHeldTargetStaysHeldOutsideTheBoxesUntilDownedOrHidden) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0});
  DetectObsParent& eyes = *ai.detectPlayer;
  GameObject& t = Target({0, 1, 8});
  Frames(1);
  ASSERT_TRUE(eyes.BoxCast());
  EXPECT_EQ(eyes.Object.get(), &t);
  // Behind the hostile, out of both boxes, the line still clear: held.
  t.transform().SetPosition({6, 1, -6});
  Frames(1);
  EXPECT_TRUE(eyes.BoxCast());
  EXPECT_TRUE(eyes.Obstruction);
  // Downed (layer 28): dropped at the next check.
  t.SetLayer(GameLayerIndex("DownedBody"));
  EXPECT_FALSE(eyes.BoxCast());
  EXPECT_FALSE(eyes.Obstruction);
  EXPECT_EQ(eyes.Object.get(), nullptr);
}

TEST_F(HostileArena, AWallBetweenDropsTheHeldTarget) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0});
  DetectObsParent& eyes = *ai.detectPlayer;
  Target({0, 1, 10});
  Frames(1);
  ASSERT_TRUE(eyes.BoxCast());
  // The wall rises from the floor to 3 and stands halfway to the target, so it blocks the line
  // while the target itself has not moved.
  Wall({0, 1.5f, 5}, {4, 3, 0.3f});
  Frames(1);
  EXPECT_FALSE(eyes.BoxCast());
}

// A target distance by day or night and whether SeePlayer should result. The edge rows fix the
// comparison as strictly less than: exactly 40 by day, or exactly 20 by night, is not seen.
struct SightCase {
  const char* name;
  bool night;
  float distance;
  bool sees;
};

class SightDistance : public HostileArena, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightDistance, SeesOnlyBelowSeeDistanceButStillHolds) {
  const SightCase& c = GetParam();
  // Night has to be set before the hostile spawns, because the shorter sight distance is applied
  // during its set-up.
  if (c.night) Night();
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  // The target is placed at floor height to keep the distance equal to the row's number. At height
  // 1, as in other tests, the 39.99 row would lie about 40.0025 from the hostile's origin, beyond
  // the limit.
  Target({0, 0, c.distance});
  Frames(1);
  ai.SeePlayerLineCast();
  // The eyes hold the target in each row, even beyond the sight distance; the limit is applied
  // afterwards, by SeePlayerLineCast.
  EXPECT_TRUE(ai.detectPlayer->Obstruction);
  EXPECT_EQ(ai.SeePlayer, c.sees);
}

INSTANTIATE_TEST_SUITE_P(Hostiles, SightDistance,
                         ::testing::Values(SightCase{"DayInside", false, 39.99f, true},
                                           SightCase{"DayOnTheEdge", false, 40.0f, false},
                                           SightCase{"DayBeyond", false, 41.0f, false},
                                           SightCase{"NightInside", true, 19.99f, true},
                                           SightCase{"NightOnTheEdge", true, 20.0f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostileArena, OneSightingLocksOnTheFirstFrameAfterATenthOfASecond) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  Target({0, 1, 10});
  Frames(1);  // the sight check of this frame finds the target
  ASSERT_TRUE(ai.SeePlayer);
  Frames(5);  // 6 frames: exactly 0.1 s seen, not more
  EXPECT_FALSE(ai.LockedOnPlayer);
  Frames(1);
  EXPECT_TRUE(ai.LockedOnPlayer);
  EXPECT_TRUE(ai.Alerted);
  EXPECT_TRUE(ai.PlayerHasBeenSeenSelf);
  // Locking on raises the shot timer to at least 0.2 s, a short reaction time. One frame is
  // allowed for, since the timer may already have counted down once in the same frame.
  EXPECT_GE(ai.shootimer, 0.2f - 1.0f / 60.0f);
}

TEST_F(HostileArena, TheFirstCheckWithoutSightResetsTheSeenTime) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  GameObject& t = Target({0, 1, 10});
  Frames(3);
  EXPECT_GT(ai.seeTime, 0.0f);
  t.SetActive(false);
  // With checks on frame 1 and about frame 31, the run ends on frame 33. Until that second check
  // the hostile goes on believing it sees the target, so a shorter run would not show the reset.
  Frames(30);  // the next check, 0.5 s after the first, sees nothing
  EXPECT_FALSE(ai.SeePlayer);
  EXPECT_EQ(ai.seeTime, 0.0f);
}

TEST_F(HostileArena, LosingSightOutsideCoverDropsTheLockAndPausesPatrol) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) {
    a.MagSize = 0;
    a.Can_Patrol = true;
  });
  GameObject& t = Target({0, 1, 10});
  Frames(10);
  ASSERT_TRUE(ai.LockedOnPlayer);
  t.SetActive(false);
  // Sight is checked every half second, so 0.6 s is sure to contain the check that notices the
  // loss.
  Seconds(0.6f);
  EXPECT_FALSE(ai.LockedOnPlayer);
  EXPECT_FALSE(ai.Can_Patrol);
  // The loss is noticed about 0.35 s after the target vanishes, so this point is about 6.75 s into
  // the pause, below its minimum of 7. The next 3.6 s bring it to about 10.35, past its maximum of
  // 10.
  Seconds(6.5f);
  EXPECT_TRUE(ai.IsInvoking("CanPatrolAgain"));  // at least 7 s
  Seconds(3.6f);
  EXPECT_FALSE(ai.IsInvoking("CanPatrolAgain"));  // at most 10 s
}

// A state in which look requests are ignored. The function puts the hostile into it by setting one
// flag, so each row shows that its flag is enough by itself.
struct IgnoredLook {
  const char* name;
  void (*state)(EnemyAI&);
};

class IgnoredLooks : public HostileArena, public ::testing::WithParamInterface<IgnoredLook> {};

TEST_P(IgnoredLooks, ChangeNothing) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  Frames(1);
  GetParam().state(ai);
  // Read after the state is set and compared with no frame in between, so any change can only come
  // from LookAt.
  const float timer = ai.shootimer;
  ai.LookAt({5, 0, 5}, 2);
  EXPECT_FALSE(ai.IsLookingAt);
  EXPECT_FALSE(ai.Alerted);
  EXPECT_EQ(ai.shootimer, timer);
  EXPECT_EQ(ai.LookPos, Vec3{});
}

INSTANTIATE_TEST_SUITE_P(Hostiles, IgnoredLooks,
                         ::testing::Values(IgnoredLook{"LockedOn", [](EnemyAI& a) { a.LockedOnPlayer = true; }},
                                           IgnoredLook{"Hiding", [](EnemyAI& a) { a.IsHiding = true; }},
                                           IgnoredLook{"Flashed", [](EnemyAI& a) { a.Flashed = true; }},
                                           IgnoredLook{"Surrendered", [](EnemyAI& a) { a.IsSurrender = true; }}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostileArena, ASecondLookHalfWayIntoTheFirstEndsWithTheFirstOnesTimer) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  Frames(1);
  ai.LookAt({5, 0, 5}, 1);
  EXPECT_TRUE(ai.IsLookingAt);
  EXPECT_TRUE(ai.Alerted);
  Frames(30);
  // The second request replaces the look point but does not restart the timer. The look still ends
  // at 60 frames from the first request, which is only 30 from this one.
  ai.LookAt({-5, 0, 5}, 1);
  EXPECT_EQ(ai.LookPos, (Vec3{-5, 0, 5}));
  Frames(29);
  EXPECT_TRUE(ai.IsLookingAt);
  Frames(1);  // one second after the first request
  EXPECT_FALSE(ai.IsLookingAt);
}

TEST_F(HostileArena, LookAroundSearchesThreeSecondsButNotForMeleeHostiles) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  EnemyAI& melee = Spawn(kMelee, {4, 0, 0}, 0, Watcher);
  Frames(1);
  ai.LookAround();
  melee.LookAround();
  EXPECT_TRUE(ai.IsLookingAround);
  EXPECT_FALSE(melee.IsLookingAround);
  // 2.95 s falls just short of the three-second search, and the further 0.1 s takes it just past
  // the end.
  Seconds(2.95f);
  EXPECT_TRUE(ai.IsLookingAround);
  Seconds(0.1f);
  EXPECT_FALSE(ai.IsLookingAround);
}

TEST_F(HostileArena, WarningsReachOnlyNeighboursInRangeWithAClearHeadLine) {
  EnemyAI& warner = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  EnemyAI& near = Spawn(kSMG, {5, 0, 0}, 0, Watcher);
  EnemyAI& walled = Spawn(kSMG, {-5, 0, 0}, 0, Watcher);
  EnemyAI& far = Spawn(kSMG, {0, 0, 12}, 0, Watcher);
  // The wall stands between the warner and the neighbour at x = -5. That one is as close as the
  // neighbour at x = 5, so only the blocked line can keep it from hearing; the one at 12 has a
  // clear line but is out of the range of 10.
  Wall({-2.5f, 1.5f, 0}, {0.3f, 3, 4});
  Frames(1);
  warner.WarnLocation({1, 0, 1}, 10, false);
  EXPECT_TRUE(warner.IsLookingAt);
  EXPECT_TRUE(near.IsLookingAt);
  EXPECT_FALSE(walled.IsLookingAt);
  EXPECT_FALSE(far.IsLookingAt);
  EXPECT_EQ(near.LookPos, (Vec3{1, 0, 1}));
}

struct StepCase {
  const char* name;
  float distance;  // between the two hostiles' feet
  bool heard;
};

class StepRange : public HostileArena, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepRange, HostilesHearAStepUpToTheStepRangeButNotTheWalkerItself) {
  const StepCase& c = GetParam();
  EnemyAI& walker = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  EnemyAI& listener = Spawn(kSMG, {c.distance, 0, 0}, 0, Watcher);
  Frames(1);
  // The rows are built around this range, so a changed footstep range stops the test here instead
  // of giving misleading results.
  ASSERT_EQ(walker.footstep->soundRange, 2.0f);
  // Both stand on the mesh at the same height, still exactly the case's distance apart.
  const Vec3 step = walker.footstep->transform().position();
  // Exact on purpose: the smallest drift in position could carry the row at 2.0 over the limit.
  ASSERT_EQ(Distance(step, listener.transform().position()), c.distance);
  walker.footstep->PlaySound();
  EXPECT_EQ(listener.IsLookingAt, c.heard);
  if (c.heard) {
    EXPECT_EQ(listener.LookPos, step);
  }
  EXPECT_FALSE(walker.IsLookingAt);
  // It searches once the one-second look ends.
  Seconds(1.05f);
  EXPECT_EQ(listener.IsLookingAround, c.heard);
  EXPECT_FALSE(walker.IsLookingAround);
}

INSTANTIATE_TEST_SUITE_P(Hostiles, StepRange,
                         ::testing::Values(StepCase{"Close", 1.0f, true}, StepCase{"AtTheRange", 2.0f, true},
                                           StepCase{"JustPast", 2.001f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Counts the step timer down by hand: from 0.5 in steps of 0.125 it reads 0.375, 0.25, 0.125 and
// 0, then goes below zero on the fifth walking frame, where the step sounds. With frames of a
// sixtieth, rounding could move that moment by a frame.
TEST_F(HostileArena, AWalkingHostilesFirstStepAlertsItsNeighbourOnTheFrameItsTimerPassesZero) {
  EnemyAI& walker = Spawn(kSMG, {0, 0, 0}, 0, Watcher);
  EnemyAI& listener = Spawn(kSMG, {1, 0, 0}, 0, Watcher);
  constexpr float kDt = 0.125f;  // exact in binary: the timer lands on 0 after four frames
  StepFrames(world, 1, kDt);     // standing: the timer is held at 0.5
  // Walking in place, with the behaviour step off, so only the steps run.
  manager->gameStart = false;
  walker.anim->SetBool("Walk", true);
  StepFrames(world, 4, kDt);
  EXPECT_FALSE(listener.IsLookingAt);  // exactly 0: not yet below
  StepFrames(world, 1, kDt);
  EXPECT_TRUE(listener.IsLookingAt);
  EXPECT_FALSE(walker.IsLookingAt);
}

}  // namespace
}  // namespace stackup::test
