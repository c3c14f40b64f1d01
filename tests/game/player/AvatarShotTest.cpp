// The avatar's playback rules: the spread of a simulated shot and where an order marker sits.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "game/player/AvatarShot.h"

namespace stackup::test {
namespace {

// Each Euler angle of the turn from `muzzle` to `q`, folded into −180..180.
Vec3 TurnFrom(const Quat& muzzle, const Quat& q) {
  Vec3 e = (muzzle.Inverse() * q).EulerAngles();
  for (int i = 0; i < 3; ++i)
    if (e[i] > 180.0f) e[i] -= 360.0f;
  return e;
}

float Widest(const Quat& muzzle, const std::vector<Quat>& shots) {
  float widest = 0;
  for (const Quat& q : shots) {
    const Vec3 e = TurnFrom(muzzle, q);
    widest = std::max({widest, std::abs(e.x), std::abs(e.y), std::abs(e.z)});
  }
  return widest;
}

TEST(SimulatedShot, TheShotgunSpreadsEightPelletsOtherGunsOneAndAimingFliesStraight) {
  Random random(5);
  const Quat muzzle = Quat::Euler(10, 70, 0);
  float shotgun = 0, rifle = 0;
  for (int i = 0; i < 200; ++i) {
    const auto pellets = SimulatedShotRotations(kShotgunSoundIndex, false, muzzle, random);
    ASSERT_EQ(pellets.size(), 8u);
    shotgun = std::max(shotgun, Widest(muzzle, pellets));
    // Aiming does not narrow the shotgun.
    ASSERT_EQ(SimulatedShotRotations(kShotgunSoundIndex, true, muzzle, random).size(), 8u);
    const auto one = SimulatedShotRotations(3, false, muzzle, random);
    ASSERT_EQ(one.size(), 1u);
    rifle = std::max(rifle, Widest(muzzle, one));
    const auto aimed = SimulatedShotRotations(3, true, muzzle, random);
    ASSERT_EQ(aimed.size(), 1u);
    EXPECT_LT(Quat::Angle(aimed[0], muzzle), 1e-4f);
  }
  // Each axis turns up to 5° for pellets and 2° otherwise, and the draws use that width.
  EXPECT_LE(shotgun, 5.0f + 1e-3f);
  EXPECT_GT(shotgun, 4.5f);
  EXPECT_LE(rifle, 2.0f + 1e-3f);
  EXPECT_GT(rifle, 1.8f);
  EXPECT_EQ(SimulatedShotRotations(7, false, muzzle, random).size(), 1u) << "only sound index 8 is the shotgun";
  EXPECT_EQ(SimulatedShotRotations(9, false, muzzle, random).size(), 1u);
}

TEST(OrderMarker, WordsByIndexAndAnUnknownIndexKeepsThePreviousWord) {
  const char* words[] = {"Move", "Watch", "Follow", "Breach", "Flash", "Stop"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(MarkerWord(i, "x"), words[i]);
  EXPECT_STREQ(MarkerWord(6, "Breach"), "Breach");
  EXPECT_STREQ(MarkerWord(255, "Stop"), "Stop");
  EXPECT_STREQ(MarkerWord(-1, "Move"), "Move");
}

TEST(OrderMarker, HiddenBehindTheCameraAndKeptWholeOnTheScreen) {
  const Vec2 size{96, 64};
  const Vec2 screen{1920, 1080};
  struct Case {
    Vec3 s;
    bool inFront;
    bool shown;
    Vec3 at;
  };
  const Case cases[] = {
      {{500, 400, 10}, true, true, {500, 400, 10}},
      {{500, 400, 10}, false, false, {}},
      {{48, 32, 0}, true, true, {48, 32, 0}},            // exactly on the bottom-left edge
      {{47, 31, -1}, true, true, {48, 32, 0}},           // just past it
      {{1872, 1048, 100}, true, true, {1872, 1048, 100}},  // exactly on the top-right edge
      {{1873, 1049, 100.5f}, true, true, {1872, 1048, 100}},
      {{-9000, 5000, 30}, true, true, {48, 1048, 30}},   // far to the side sticks to the edge
  };
  for (const Case& c : cases) {
    const MarkerPlacement p = PlaceMarker(c.s, c.inFront, size, screen);
    EXPECT_EQ(p.shown, c.shown) << c.s.x << "," << c.s.y;
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(p.position.x, c.at.x) << c.s.x;
    EXPECT_FLOAT_EQ(p.position.y, c.at.y) << c.s.y;
    EXPECT_FLOAT_EQ(p.position.z, c.at.z) << c.s.z;
  }
}

}  // namespace
}  // namespace stackup::test
