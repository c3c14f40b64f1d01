// Holding the trigger: the fire interval in whole frames, the shooting flag the avatar reads,
// the shotgun's nine pellets per shell and the spread rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "game/shared/SimplePool.h"
#include "tests/game/equipment/GunFixture.h"

namespace stackup::test {
namespace {

struct IntervalCase {
  const char* name;
  float fireRate;
  int framesBetweenShots;  // at 1/64 s a frame
};

class FireInterval : public ::testing::TestWithParam<IntervalCase> {};

// The timer is set to the fire rate at a shot, not increased by it, and a shot needs it below
// zero: the interval is the fire rate rounded up to whole frames, one more when it divides.
TEST_P(FireInterval, IsTheFireRateRoundedUpToWholeFrames) {
  GunScene s;
  s.BuildGuns();
  GunScript& g = s.Ready(kRifle);
  g.FireRate = GetParam().fireRate;
  g.magazines = 0;
  s.Fire1(true);
  std::vector<int> shotFrames;
  for (int frame = 0; frame < 130; ++frame) {
    const float before = g.currentammo;
    s.Frame();
    if (g.currentammo < before) shotFrames.push_back(frame);
  }
  ASSERT_GE(shotFrames.size(), 3u);
  EXPECT_EQ(shotFrames[0], 0) << "the first shot after the draw waits for nothing";
  for (std::size_t i = 1; i < shotFrames.size(); ++i)
    EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], GetParam().framesBetweenShots)
        << "between shots " << i - 1 << " and " << i;
}

INSTANTIATE_TEST_SUITE_P(Guns, FireInterval,
                         ::testing::Values(IntervalCase{"Tenth", 0.1f, 7},  // 6.4 frames -> 7
                                           IntervalCase{"EighthExact", 0.125f,
                                                        9},  // 8 frames: the 9th is the first below 0
                                           IntervalCase{"Twentieth", 0.05f, 4},  // 3.2 -> 4
                                           IntervalCase{"Slow", 0.9f, 58}),      // 57.6 -> 58
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GunTest, IsShootingWhileHeldAndForTwoTenthsAfterTheLastShot) {
  GunScript& g = Ready(kRifle);
  g.FireRate = 0.1f;
  Fire1(true);
  for (int i = 0; i < 40; ++i) {
    Frame();
    ASSERT_TRUE(g.IsShooting) << "frame " << i << " of a held trigger";
  }
  // Let go right after a shot: 12 frames are 0.1875 s, 13 are 0.203 s.
  while (true) {
    const float before = g.currentammo;
    Frame();
    if (g.currentammo < before) break;
  }
  Fire1(false);
  Frames64(12);
  EXPECT_TRUE(g.IsShooting);
  Frame();
  EXPECT_FALSE(g.IsShooting);
}

TEST_F(GunTest, AShotgunPullSpendsOneShellForNinePellets) {
  GunScript& g = Ready(kPumpShotgun);
  EnemyHealth& hostile = Hostile(4.0f);
  const float health = hostile.Health;
  g.hipfire_error = 0.001f;  // every pellet lands on the body
  g.move_error = 0;
  const float shells = g.currentammo;
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(g.currentammo, shells - 1);
  EXPECT_EQ(InUse(3), 9) << "one tracer per pellet";
  EXPECT_EQ(InUse(1), 1) << "one muzzle flash per pull";
  EXPECT_EQ(InUse(0), 1) << "one gun sound per pull";
  EXPECT_NEAR(health - hostile.Health, 9 * g.GunDamage, 1e-3f);
}

// Where the pellets of a few pulls land, as viewport offsets from the centre.
std::vector<float> PelletOffsets(GunScene& s, GunScript& g, int pulls) {
  GameObject& wall = s.Box({0, s.eye().y, s.eye().z + 40.0f}, {200, 200, 0.1f}, "Wall", "Wall");
  s.physics->SyncTransforms();
  std::vector<float> offsets;
  Camera& cam = *s.player->cam;
  for (int p = 0; p < pulls; ++p) {
    s.Fire1(true);
    s.Frame();
    s.Fire1(false);
    for (const Ref<GameObject>& o : s.world.Shared<SimplePool::Channels>().objects[2])
      if (o && o->activeSelf()) {
        const Vec3 v = cam.WorldToViewportPoint(o->transform().position());
        offsets.push_back(std::max(std::abs(v.x - 0.5f), std::abs(v.y - 0.5f)));
        o->SetActive(false);
      }
    s.Frames64(64);
  }
  (void)wall;
  return offsets;
}

TEST_F(GunTest, AnAimedShotgunSpreadsHalfAsWideButNeverNotAtAll) {
  GunScript& g = Ready(kPumpShotgun);
  g.hipfire_error = 0.1f;
  g.move_error = 0;
  Tap(Button::Fire2);
  Frames64(32);
  ASSERT_TRUE(g.Aiming);
  ASSERT_EQ(g.t, 1.0f);
  const std::vector<float> aimed = PelletOffsets(*this, g, 3);
  ASSERT_EQ(aimed.size(), 27u);
  EXPECT_LE(*std::max_element(aimed.begin(), aimed.end()), 0.05f + 1e-4f);
  EXPECT_GT(*std::max_element(aimed.begin(), aimed.end()), 0.02f) << "aimed pellets still spread";

  Tap(Button::Fire2);
  Frames64(32);
  ASSERT_FALSE(g.Aiming);
  const std::vector<float> hip = PelletOffsets(*this, g, 3);
  ASSERT_EQ(hip.size(), 27u);
  EXPECT_GT(*std::max_element(hip.begin(), hip.end()), 0.05f);
  EXPECT_LE(*std::max_element(hip.begin(), hip.end()), 0.1f + 1e-4f);
}

TEST_F(GunTest, TheFirstHipShotGoesToTheCentreAndAimedShotsNeverSpread) {
  GunScript& g = Ready(kRifle);
  g.hipfire_error = 0.05f;
  EXPECT_EQ(g.a, 0.5f);
  EXPECT_EQ(g.b, 0.5f);
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_NE(g.a, 0.5f) << "the next hip shot has its spread drawn";
  EXPECT_LE(std::abs(g.a - 0.5f), 0.05f + 1e-6f);
  Tap(Button::Fire2);
  Frames64(30);
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(g.a, 0.5f);
  EXPECT_EQ(g.b, 0.5f);
}

TEST_F(GunTest, HostilesAreAlertedAtMostTwiceASecondHoweverFastTheGunFires) {
  GunScript& g = Ready(kRifle);
  g.FireRate = 0.05f;
  g.magazines = 0;
  g.MagazineSize = g.currentammo = 200;
  EnemyHealth& hostile = Hostile(20.0f);
  EnemyAI& ai = *hostile.gameObject().GetComponent<EnemyAI>();
  Fire1(true);
  std::vector<int> alerts;
  for (int frame = 0; frame < 64; ++frame) {
    ai.IsLookingAt = false;
    Frame();
    if (ai.IsLookingAt) alerts.push_back(frame);
  }
  // 0.5 s is 32 frames; the timer runs down after the trigger step, so the next shot past it
  // alerts (shots every 4 frames: 0, 32 + 4).
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0], 0);
  EXPECT_EQ(alerts[1], 36);
  EXPECT_EQ(ai.LookPos, g.transform().position());
}

}  // namespace
}  // namespace stackup::test

namespace stackup::test {
namespace {

struct BlockedCase {
  const char* name;
  void (*block)(GunScene& s, GunScript& g);
};

class TriggerBlocked : public ::testing::TestWithParam<BlockedCase> {};

// Each of these keeps a held trigger from firing, without a message.
TEST_P(TriggerBlocked, AHeldTriggerFiresNothing) {
  GunScene s;
  s.BuildGuns();
  GunScript& g = s.Ready(kRifle);
  GetParam().block(s, g);
  s.Frame();  // an animator takes a new state in its own step, after the frame's scripts
  const float rounds = g.currentammo;
  s.Fire1(true);
  s.Frames64(5);
  EXPECT_EQ(g.currentammo, rounds);
  EXPECT_EQ(s.InUse(3), 0) << "no tracer";
}

INSTANTIATE_TEST_SUITE_P(
    Rifle, TriggerBlocked,
    ::testing::Values(BlockedCase{"NotActivated", [](GunScene&, GunScript& g) { g.Activated() = false; }},
                      BlockedCase{"ActionLock", [](GunScene& s, GunScript&) { s.player->IsAction = true; }},
                      BlockedCase{"Vaulting", [](GunScene& s, GunScript&) { s.player->Vaulting = true; }},
                      BlockedCase{"StillDrawing",
                                  [](GunScene&, GunScript& g) { g.Unholster(); }},  // "draw2" runs 0.45 s
                      BlockedCase{"Holstered", [](GunScene&, GunScript& g) { g.Holster(); }},
                      BlockedCase{"Empty",
                                  [](GunScene&, GunScript& g) {
                                    g.currentammo = 0;
                                    g.magazines = 0;
                                  }},
                      BlockedCase{"TimerRunning", [](GunScene&, GunScript& g) { g.fire_timer = 0.2f; }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
