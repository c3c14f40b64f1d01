// The numeric rules of the player's frame: speed, footsteps, avatar chest, falls, input, force.
#include "game/player/PlayerRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stackup {
namespace {

struct SpeedCase {
  const char* name;
  SpeedConditions when;
  float expected;  // fraction of the walking speed
};

// A later rule replaces the result of an earlier one and does not multiply it. With a base of 6,
// adrenaline alone gives 7.8, and adding aiming gives 2, not 7.8 / 3 = 2.6.
TEST(PlayerSpeed, LaterRulesOverrideEarlierOnes) {
  const SpeedCase cases[] = {
      {"walking", {}, 1.0f},
      {"adrenaline", {.adrenaline = true}, 1.3f},
      {"aiming is one third", {.aiming = true}, 1.0f / 3.0f},
      {"adrenaline and aiming: one third wins", {.adrenaline = true, .aiming = true}, 1.0f / 3.0f},
      {"slowed", {.slowed = true}, 0.5f},
      {"slowed and aiming: one half wins", {.aiming = true, .slowed = true}, 0.5f},
      {"downed", {.downed = true}, 0.5f},
      {"downed with adrenaline", {.adrenaline = true, .downed = true}, 0.5f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PlayerSpeed(6.0f, c.when), 6.0f * c.expected) << c.name;
}

// Step times of a body walking steadily for `seconds`, frame by frame.
std::vector<float> StepTimes(const FootstepConditions& c, float seconds, float dt = 1.0f / 60.0f) {
  std::vector<float> times;
  // The timer starts at a full interval and is passed to FootstepStep by reference, so it carries
  // over between frames; a true result marks the frame in which a step sounds.
  float timer = FootstepInterval(c.aiming);
  const int frames = static_cast<int>(std::lround(seconds / dt));
  // Counting from 1 stamps each step with the end of its frame.
  for (int i = 1; i <= frames; ++i)
    if (FootstepStep(timer, dt, c)) times.push_back(static_cast<float>(i) * dt);
  return times;
}

// Gaps between steps are compared, not the time of the first one. A step can only fall on a whole
// frame, so a gap may be off by up to a frame and a half.
TEST(Footsteps, IntervalIsOneSecondAimingAndHalfASecondOtherwise) {
  const struct {
    bool aiming;
    float interval;
  } cases[] = {{false, 0.5f}, {true, 1.0f}};
  for (const auto& c : cases) {
    const auto times = StepTimes({.bodySpeed = 3, .groundedOrRopeWalking = true, .aiming = c.aiming}, 5.0f);
    ASSERT_GE(times.size(), 3u);
    for (std::size_t i = 1; i < times.size(); ++i)
      EXPECT_NEAR(times[i] - times[i - 1], c.interval, 1.5f / 60.0f) << "aiming " << c.aiming;
  }
}

// Each row spoils one condition of a walk that would otherwise step. Exactly 0.5 m/s is still too
// slow, so the limit itself belongs to the silent side; 3 s would hold about six steps.
TEST(Footsteps, NoStepsWhileLockedSlowOrAirborne) {
  const struct {
    const char* name;
    FootstepConditions when;
  } cases[] = {
      {"action lock set", {.bodySpeed = 3, .groundedOrRopeWalking = true, .isAction = true}},
      {"at 0.5 m/s", {.bodySpeed = 0.5f, .groundedOrRopeWalking = true}},
      {"in the air", {.bodySpeed = 3, .groundedOrRopeWalking = false}},
  };
  for (const auto& c : cases) EXPECT_TRUE(StepTimes(c.when, 3.0f).empty()) << c.name;
}

TEST(Footsteps, AStoppedWalkStartsTheIntervalAfresh) {
  float timer = 0.5f;
  const FootstepConditions walking{.bodySpeed = 3, .groundedOrRopeWalking = true};
  // Twenty frames use up about 0.333 s of the 0.5 s, so no step is due yet. The halted frame after
  // them must restore the full 0.5 and not keep the remaining 0.167.
  for (int i = 0; i < 20; ++i) ASSERT_FALSE(FootstepStep(timer, 1.0f / 60.0f, walking));
  EXPECT_FALSE(FootstepStep(timer, 1.0f / 60.0f, {.bodySpeed = 0}));
  EXPECT_FLOAT_EQ(timer, 0.5f);
}

// The result is 0.5 + pitch / 180, with large angles first taken as negative: 270 becomes -90 and
// gives 0. At 200 that wrap does not apply yet, and nothing clamps the result, so it is 1.6111.
TEST(ChestLook, FollowsTheCameraPitch) {
  const struct {
    float pitch;
    float expected;
  } cases[] = {{0, 0.5f}, {30, 0.6667f}, {330, 0.3333f}, {90, 1.0f}, {270, 0.0f}, {200, 1.6111f}};
  for (const auto& c : cases) EXPECT_NEAR(ChestLook(c.pitch), c.expected, 1e-3f) << "pitch " << c.pitch;
}

// Damage is 70 per second of fall, cut to a whole number: 0.81 s gives 56.7, so 56. The limit is
// strict, as 0.8 s still costs nothing.
TEST(FallDamage, OnlyFallsLongerThanPointEightSecondsHurt) {
  const struct {
    float seconds;
    int damage;
  } cases[] = {{0.0f, 0}, {0.5f, 0}, {0.8f, 0}, {0.81f, 56}, {1.0f, 70}, {1.5f, 105}, {3.0f, 210}};
  for (const auto& c : cases) EXPECT_EQ(FallDamage(c.seconds), c.damage) << c.seconds << " s";
}

// Input longer than 1 is scaled to length 1, so (1, 1) becomes about 0.707 on each axis. The
// second argument ends up in z, and y stays 0.
TEST(MoveInput, DiagonalIsNoFasterThanStraight) {
  EXPECT_NEAR(ClampMoveInput(1, 1).Magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(ClampMoveInput(1, 1).x, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(ClampMoveInput(0.3f, -0.4f), (Vec3{0.3f, 0, -0.4f}));  // short input is kept
  EXPECT_EQ(ClampMoveInput(0, 1), (Vec3{0, 0, 1}));
}

// With speed 6 at 1/60 s the push is 6 / 60 * 40 = 4. Stairs raise it to 8 forward, while the
// sideways push stays at 4.
TEST(WalkingForce, StairsDoubleOnlyTheForwardPush) {
  const Vec3 fwd{0, 0, 1}, right{1, 0, 0};
  const float dt = 1.0f / 60.0f, speed = 6.0f;
  const Vec3 flat = WalkingForce(fwd, right, {0, 0, 1}, false, speed, dt);
  EXPECT_NEAR(flat.z, speed * dt * 40.0f, 1e-5f);
  EXPECT_NEAR(WalkingForce(fwd, right, {0, 0, 1}, true, speed, dt).z, 2.0f * flat.z, 1e-5f);
  const Vec3 side = WalkingForce(fwd, right, {1, 0, 0}, false, speed, dt);
  EXPECT_EQ(WalkingForce(fwd, right, {1, 0, 0}, true, speed, dt), side);
  EXPECT_NEAR(side.x, flat.z, 1e-5f);
}

// Of the two drags passed in, 12 applies on the ground and 0.5 in the air. Once the second flag is
// set neither is used: the third flag then picks 2 or 0.2, even when the first flag is set as
// well.
TEST(PlayerDrag, RopeOverridesGroundAndAir) {
  EXPECT_FLOAT_EQ(PlayerDrag(true, false, false, 12, 0.5f), 12.0f);
  EXPECT_FLOAT_EQ(PlayerDrag(false, false, false, 12, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(PlayerDrag(false, true, true, 12, 0.5f), 2.0f);
  EXPECT_FLOAT_EQ(PlayerDrag(true, true, false, 12, 0.5f), 0.2f);
}

// Growing is gradual and capped: a step of 0.1 adds 0.5, so 0.5 becomes 1.0, while 1.9 stops at
// 2.0. Shrinking goes straight to 0.5 in one step.
TEST(CapsuleHeight, GrowsBackAndShrinksForVaultAndRope) {
  EXPECT_FLOAT_EQ(CapsuleHeight(0.5f, 0.1f, false), 1.0f);
  EXPECT_FLOAT_EQ(CapsuleHeight(1.9f, 0.1f, false), 2.0f);
  EXPECT_FLOAT_EQ(CapsuleHeight(2.0f, 0.1f, true), 0.5f);
}

// The lower bound holds even at distance 0, which gives 1; beyond the radius the result stays at
// the radius, so 25 becomes 20.
TEST(ShakeDistance, ClampedBetweenOneAndTheRadius) {
  const struct {
    float distance, radius, expected;
  } cases[] = {{0.5f, 20, 1}, {0, 20, 1}, {10, 20, 10}, {25, 20, 20}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ShakeDistance(c.distance, c.radius), c.expected) << c.distance;
}

}  // namespace
}  // namespace stackup
