// What one shot does: damage through at most one pass-through, head shots, glass, walls,
// the far limit, and a pool channel that has run out.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunTemplates.h"
#include "game/player/Player.h"
#include "game/shared/SimplePool.h"
#include "tests/game/equipment/GunFixture.h"

namespace stackup::test {
namespace {

constexpr const char* kNone = "";

struct PenetrationCase {
  const char* name;
  const char* first;  // tag of what stands 3 m ahead ("" for nothing)
  bool firstGlass;
  const char* second;  // and 4 m ahead
  bool secondGlass;
  bool head;
  float damageTimesGunDamage;  // what the hostile 8 m ahead takes
  int impacts;                 // pooled wall impacts shown
};

class Penetration : public ::testing::TestWithParam<PenetrationCase> {};

TEST_P(Penetration, DamageBehindWhatTheShotPassed) {
  const PenetrationCase& c = GetParam();
  GunScene s;
  s.BuildGuns();
  GunScript& g = s.Ready(kRifle);
  if (*c.first) s.Panel(3.0f, c.first, c.firstGlass);
  if (*c.second) s.Panel(4.0f, c.second, c.secondGlass);
  EnemyHealth& hostile = s.Hostile(8.0f, c.head);
  const float before = hostile.Health;
  s.Fire1(true);
  s.Frame();
  s.Fire1(false);
  EXPECT_NEAR(before - hostile.Health, c.damageTimesGunDamage * g.GunDamage, 1e-3f);
  EXPECT_EQ(s.InUse(2), c.impacts);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, Penetration,
    ::testing::Values(PenetrationCase{"Body", kNone, false, kNone, false, false, 1.0f, 0},
                      PenetrationCase{"Head", kNone, false, kNone, false, true, 15.0f, 0},
                      PenetrationCase{"BodyBehindPanel", "Penetrable", false, kNone, false, false, 1.0f / 1.1f, 0},
                      PenetrationCase{"HeadBehindPanel", "Penetrable", false, kNone, false, true, 15.0f / 1.1f, 0},
                      PenetrationCase{"BodyBehindShield", "EnemyShield", false, kNone, false, false, 1.0f / 3.0f, 0},
                      PenetrationCase{"HeadBehindShield", "EnemyShield", false, kNone, false, true, 5.0f, 0},
                      // One pass-through only: the second panel ends the shot, with no impact.
                      PenetrationCase{"SecondPanel", "Penetrable", false, "Penetrable", false, false, 0.0f, 0},
                      PenetrationCase{"PanelThenShield", "Penetrable", false, "EnemyShield", false, false, 0.0f, 0},
                      // Glass shatters and costs nothing; a second pane ends the shot.
                      PenetrationCase{"BehindGlass", "Wall", true, kNone, false, false, 1.0f, 0},
                      PenetrationCase{"HeadBehindGlass", "Wall", true, kNone, false, true, 15.0f, 0},
                      PenetrationCase{"GlassThenGlass", "Wall", true, "Wall", true, false, 0.0f, 0},
                      PenetrationCase{"GlassThenWall", "Wall", true, "UnPenetrable", false, false, 0.0f, 1},
                      PenetrationCase{"PanelThenWall", "Penetrable", false, "Wall", false, false, 0.0f, 1},
                      // A wall shows one impact and stops the shot; so does an unpenetrable object.
                      PenetrationCase{"Wall", "Wall", false, kNone, false, false, 0.0f, 1},
                      PenetrationCase{"UnPenetrable", "UnPenetrable", false, kNone, false, false, 0.0f, 1},
                      // Any other tag stops the shot without effect.
                      PenetrationCase{"Untagged", "Untagged", false, kNone, false, false, 0.0f, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GunTest, AWallImpactSitsOnTheSurfaceFacingOut) {
  Ready(kRifle);
  Panel(6.0f, "Wall");
  Fire1(true);
  Frame();
  Fire1(false);
  ASSERT_EQ(InUse(2), 1);
  for (const Ref<GameObject>& o : world.Shared<SimplePool::Channels>().objects[2])
    if (o && o->activeSelf()) {
      EXPECT_NEAR(o->transform().position().z, eye().z + 6.0f - 0.025f, 1e-4f);
      EXPECT_LT(Distance(o->transform().forward(), Vec3::Back()), 1e-5f) << "looks along the wall's normal";
    }
}

// Each body hit draws blood where it struck. It goes when its mist is over, 0.65 s on (the
// 42nd frame of 1/64 s after the hit), and the next hit wakes the same copy instead of making one.
TEST_F(GunTest, BloodShowsAtTheHitUntilItsMistIsOverAndIsReused) {
  Ready(kRifle);
  Hostile(8.0f);
  auto bloods = [&]() -> const std::vector<Ref<GameObject>>* {
    for (const auto& [path, copies] : world.Shared<SimplePool::Channels>().reused)
      if (path == kBloodTemplate) return &copies;
    return nullptr;
  };
  Fire1(true);
  Frame();
  Fire1(false);
  ASSERT_NE(bloods(), nullptr);
  ASSERT_EQ(bloods()->size(), 1u);
  GameObject* blood = (*bloods())[0].get();
  ASSERT_NE(blood, nullptr);
  EXPECT_TRUE(blood->activeSelf());
  EXPECT_NEAR(blood->transform().position().z, eye().z + 8.0f - 0.15f, 0.02f) << "on the body box's face";
  Frames64(41);
  EXPECT_TRUE(blood->activeSelf()) << "0.640625 s after the hit";
  Frame();
  EXPECT_FALSE(blood->activeSelf()) << "0.65625 s after the hit";
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(bloods()->size(), 1u);
  EXPECT_TRUE(blood->activeSelf());
}

TEST_F(GunTest, NothingWithinAHundredMetresTurnsTheMuzzleToTheCentreAndDoesNothingElse) {
  GunScript& g = Ready(kRifle);
  EnemyHealth& far = Hostile(101.0f);
  const float before = far.Health;
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(far.Health, before);
  EXPECT_EQ(InUse(2), 0);
  const Vec3 target = player->cam->ViewportToWorldPoint({0.5f, 0.5f, 100.0f});
  const Transform& muzzle = g.muzzlePos->transform();
  // The muzzle was turned in the shot, then the camera moved nothing: it still points there.
  EXPECT_LT(Distance(muzzle.forward(), (target - muzzle.position()).Normalized()), 1e-3f);
}

TEST_F(GunTest, AnExhaustedChannelSkipsTheEffectButTheShotStillHits) {
  GunScript& g = Ready(kRifle);
  EnemyHealth& hostile = Hostile(5.0f);
  const float before = hostile.Health;
  for (int channel : {0, 1, 3})
    while (GameObject* o = SimplePool::GiveObj(world, channel)) o->SetActive(true);
  world.log().Clear();
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(before - hostile.Health, g.GunDamage);
  EXPECT_EQ(g.currentammo, g.MagazineSize - 1);
  EXPECT_EQ(world.log().Count("Objects in the pool are over!"), 3u) << "sound, flash and tracer";
  EXPECT_EQ(InUse(1), 100);
  EXPECT_EQ(InUse(3), 100);
}

}  // namespace
}  // namespace stackup::test
