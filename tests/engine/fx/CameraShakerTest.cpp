/*
 * Checks that camera shakes stay within their limits, fade as asked and leave the object where it
 * was. The fixture places a rig at a rest position and adds a shaker to it; tests start shakes,
 * step frames and read the position and rotation offsets. Peaks are collected over many frames
 * because noise can be near zero in a single one. The last two tests cover repeatability from a
 * world seed and the noise function on its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/CameraShaker.h"
#include "engine/fx/PerlinNoise.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// Takes the largest single axis rather than the length, since influences limit each axis
// separately.
float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

class CameraShakerTest : public test::WorldTest {
 protected:
  GameObject& rig = world.CreateObject("camshake");
  // Members are initialised in the order they are declared, so rig has to stand above this line.
  // Make repeats the position as a literal because rest, declared below, has no value yet.
  CameraShaker& shaker = Make();
  const Vec3 rest{0.0f, 1.6f, 0.1f};

  CameraShaker& Make() {
    // The position is set before the component is added, so the shaker finds the rig already at
    // rest.
    rig.transform().SetLocalPosition({0.0f, 1.6f, 0.1f});
    return rig.AddComponent<CameraShaker>();
  }
};

TEST_F(CameraShakerTest, ShakeOnceFadesToZeroAndReturnsToRest) {
  const float magnitude = 2.0f, fadeOut = 1.0f;
  shaker.ShakeOnce(magnitude, 5.0f, 0.0f, fadeOut);
  EXPECT_EQ(shaker.ShakeInstances(), 1u);
  float moved = 0.0f;
  for (int f = 1; f <= 66; ++f) {
    Frames(1);
    // The envelope falls linearly from 1 to 0 over the fade-out; noise stays within ±1.
    const float envelope = std::max(0.0f, 1.0f - f * test::kFrame / fadeOut) + 1e-4f;
    // Halfway through the fade the envelope is about 0.5, so the position may stray by about 2 *
    // 0.5 * 0.15 = 0.15 on an axis.
    ASSERT_LE(MaxAbs(shaker.positionOffset()), magnitude * envelope * 0.15f) << "frame " << f;
    ASSERT_LE(MaxAbs(shaker.rotationOffset()), magnitude * envelope * 1.0f) << "frame " << f;
    moved = std::max(moved, MaxAbs(shaker.positionOffset()));
  }
  EXPECT_GT(moved, 0.01f);  // it did shake
  EXPECT_EQ(shaker.ShakeInstances(), 0u);
  EXPECT_EQ(rig.transform().localPosition(), rest);
  EXPECT_LT(Quat::Angle(rig.transform().localRotation(), Quat::Identity()), 1e-3f);
}

TEST_F(CameraShakerTest, FadeInRisesThenHoldsUntilFadedOut) {
  const ShakeHandle h = shaker.StartShake(1.0f, 3.0f, 0.5f);
  float early = 0.0f, late = 0.0f;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    (f < 10 ? early : late) = std::max(f < 10 ? early : late, MaxAbs(shaker.rotationOffset()));
  }
  EXPECT_LE(early, 10.0f / 30.0f + 1e-3f);  // within the first third of the rise
  EXPECT_GT(late, early);
  Seconds(3.0f);
  EXPECT_TRUE(shaker.IsShaking(h));  // a started shake holds
  shaker.StartFadeOut(h, 0.25f);
  Seconds(0.3f);
  EXPECT_FALSE(shaker.IsShaking(h));
  EXPECT_EQ(rig.transform().localPosition(), rest);
}

TEST_F(CameraShakerTest, InfluencesScaleEachAxisAndDefaultsAreThePerShakersOwn) {
  shaker.defaultPosInfluence = {0.0f, 0.0f, 0.0f};
  shaker.defaultRotInfluence = {0.0f, 0.0f, 4.0f};
  // This shake uses the defaults set above and can only roll. The next one passes its own
  // influences and can only move, so the position offset comes from one shake and the roll from
  // the other.
  shaker.ShakeOnce(1.0f, 4.0f, 0.0f, 1.0f);
  shaker.ShakeOnce(1.0f, 4.0f, 0.0f, 1.0f, {0.05f, 0.05f, 0.3f}, {0, 0, 0});
  EXPECT_EQ(shaker.ShakeInstances(), 2u);
  float z = 0.0f, roll = 0.0f;
  for (int f = 0; f < 20; ++f) {
    Frames(1);
    const Vec3 p = shaker.positionOffset(), r = shaker.rotationOffset();
    ASSERT_LE(std::fabs(p.x), 0.05f);
    ASSERT_EQ(r.x, 0.0f);  // no rotation influence on x from either shake
    ASSERT_EQ(r.y, 0.0f);
    z = std::max(z, std::fabs(p.z));
    roll = std::max(roll, std::fabs(r.z));
  }
  EXPECT_GT(z, 0.05f);     // z moves more than x may
  EXPECT_GT(roll, 0.3f);
}

TEST_F(CameraShakerTest, DisablingLeavesTheObjectAtRest) {
  shaker.ShakeOnce(3.0f, 10.0f, 0.0f, 2.0f);
  Frames(5);
  // Without a visible offset first, the return to rest below would prove nothing.
  EXPECT_NE(rig.transform().localPosition(), rest);
  shaker.SetEnabled(false);
  EXPECT_EQ(shaker.ShakeInstances(), 0u);
  EXPECT_EQ(rig.transform().localPosition(), rest);
}

TEST(CameraShakerReplay, SameSeedSameShake) {
  auto run = [] {
    World w(7);
    auto& s = w.CreateObject("cam").AddComponent<CameraShaker>();
    s.ShakeOnce(1.0f, 5.0f, 0.1f, 1.0f);
    test::StepFrames(w, 20);
    // The lambda returns the offset by value, which is needed because the shaker goes away with w.
    return s.positionOffset();
  };
  EXPECT_EQ(run(), run());
}

TEST(PerlinNoiseTest, ZeroOnTheLatticeSmoothAndBounded) {
  EXPECT_EQ(PerlinNoise(3.0f, -7.0f), 0.0f);
  float lo = 0, hi = 0;
  for (int i = 0; i < 4000; ++i) {
    // x climbs to about 55 and y from -5 to about 23, so the path crosses many lattice cells.
    const float x = i * 0.0137f, y = i * 0.0071f - 5.0f;
    const float v = PerlinNoise(x, y);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    ASSERT_LT(std::fabs(PerlinNoise(x + 1e-3f, y) - v), 0.01f);  // continuous
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, -0.3f);  // and it really varies
  EXPECT_GT(hi, 0.3f);
}

}  // namespace
}  // namespace stackup
