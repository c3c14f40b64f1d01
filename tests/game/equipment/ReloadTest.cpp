// Magazine reloads (with rounds left, empty) and the round-by-round reload of the shotgun,
// each to the frame at 1/64 s.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "tests/game/equipment/GunFixture.h"

namespace stackup::test {
namespace {

struct MagazineCase {
  const char* name;
  float roundsLeft;
  bool byFire1;  // an empty gun reloads on a press of the trigger too
  int frames;    // until the rounds are in
  float roundsAfter;
  const char* state;  // the hands' state while it runs
};

class MagazineReload : public ::testing::TestWithParam<MagazineCase> {};

TEST_P(MagazineReload, SpendsOneMagazineAndFillsTheGun) {
  const MagazineCase& c = GetParam();
  GunScene s;
  s.BuildGuns();
  GunScript& g = s.Ready(kRifle);
  g.ReloadDuration = 2.0f;      // 128 frames
  g.ReloadFullDuration = 2.5f;  // 160 frames
  g.currentammo = c.roundsLeft;
  const int spare = g.magazines;
  if (c.byFire1)
    s.Tap(Button::Fire1);
  else
    s.TapKey(KeyCode::R);
  EXPECT_TRUE(g.Reloading);
  EXPECT_TRUE(s.gun().anim->GetNextStateInfo(0).IsName(c.state) || g.anim->GetCurrentStateInfo(0).IsName(c.state));
  s.Frames64(c.frames - 1);
  EXPECT_TRUE(g.Reloading) << "one frame early";
  EXPECT_EQ(g.currentammo, c.roundsLeft);
  s.Frame();
  EXPECT_FALSE(g.Reloading);
  EXPECT_EQ(g.currentammo, c.roundsAfter);
  EXPECT_EQ(g.magazines, spare - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rifle, MagazineReload,
    ::testing::Values(MagazineCase{"EmptyByTrigger", 0, true, 160, 30, "reloadfull"},
                      MagazineCase{"EmptyByKey", 0, false, 160, 30, "reloadfull"},
                      MagazineCase{"FiveLeft", 5, false, 128, 31, "reload"},  // a round stays in the chamber
                      MagazineCase{"Full", 30, false, 128, 31, "reload"}),    // allowed, and spends a magazine
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GunTest, NoReloadWithoutSpareMagazinesOrWhileTheGunIsLocked) {
  GunScript& g = Ready(kRifle);
  g.currentammo = 3;
  g.magazines = 0;
  TapKey(KeyCode::R);
  EXPECT_FALSE(g.Reloading);
  Frame();
  g.magazines = 2;
  player->IsAction = true;  // noGunAction follows it in the player's frame
  TapKey(KeyCode::R);
  EXPECT_FALSE(g.Reloading);
  Frame();
  player->IsAction = false;
  TapKey(KeyCode::R);
  EXPECT_TRUE(g.Reloading);
}

TEST_F(GunTest, AMagazineGunDoesNotFireWhileItReloads) {
  GunScript& g = Ready(kRifle);
  g.currentammo = 5;
  TapKey(KeyCode::R);
  Fire1(true);
  Frames64(10);
  EXPECT_EQ(g.currentammo, 5) << "a magazine gun does not fire while reloading";
  EXPECT_TRUE(g.Reloading);
}

struct ShellCase {
  const char* name;
  int spare;
  float shellsAfter;
  int lastInsertFrame;  // frames after the key frame
};

class ShellReload : public ::testing::TestWithParam<ShellCase> {};

// One shell every 0.5 s (32 frames), the next scheduled in the frame after the last landed;
// then the closing "reload" and, a second later, the end.
TEST_P(ShellReload, LoadsShellByShellThenCloses) {
  const ShellCase& c = GetParam();
  GunScene s;
  s.BuildGuns();
  GunScript& g = s.Ready(kPumpShotgun);
  g.currentammo = 2;
  g.magazines = c.spare;
  s.TapKey(KeyCode::R);  // frame 0: begin and the first insert
  ASSERT_TRUE(g.Reloading);
  int frame = 0;
  for (int shell = 1; shell <= static_cast<int>(c.shellsAfter) - 2; ++shell) {
    const int lands = 32 + 33 * (shell - 1);
    s.Frames64(lands - 1 - frame);
    EXPECT_EQ(g.currentammo, 2.0f + shell - 1) << "shell " << shell << " one frame early";
    s.Frame();
    EXPECT_EQ(g.currentammo, 2.0f + shell) << "shell " << shell;
    frame = lands;
  }
  EXPECT_EQ(frame, c.lastInsertFrame);
  EXPECT_EQ(g.magazines, c.spare - static_cast<int>(c.shellsAfter - 2));
  s.Frame();  // the close starts
  EXPECT_TRUE(g.anim->GetCurrentStateInfo(0).IsName("reload"));
  s.Frames64(63);
  EXPECT_TRUE(g.Reloading);
  s.Frame();
  EXPECT_FALSE(g.Reloading);
  s.Frames64(40);
  EXPECT_EQ(g.currentammo, c.shellsAfter) << "nothing more goes in";
}

INSTANTIATE_TEST_SUITE_P(Shotgun, ShellReload,
                         ::testing::Values(ShellCase{"ThreeSpare", 3, 5, 98},   // runs out of shells: 1.53 s
                                           ShellCase{"TenSpare", 10, 8, 197}),  // stops at a full tube
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GunTest, FiringAShotgunMidReloadFiresAndEndsTheReload) {
  GunScript& g = Ready(kPumpShotgun);
  g.currentammo = 2;
  g.magazines = 10;
  TapKey(KeyCode::R);
  Frames64(33);  // the first shell is in, the second on its way
  ASSERT_EQ(g.currentammo, 3);
  ASSERT_TRUE(g.reloadBullet);
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(g.currentammo, 2) << "the shot fired";
  EXPECT_FALSE(g.Reloading);
  Frames64(31);  // the shell already on its way still lands...
  EXPECT_EQ(g.currentammo, 3);
  Frames64(64);  // ...and no other follows
  EXPECT_EQ(g.currentammo, 3);
  EXPECT_EQ(g.magazines, 8);
}

TEST_F(GunTest, RefillAmmoRestoresOnlyTheSpareMagazines) {
  GunScript& g = Ready(kRifle);
  const int full = g.magazines;
  g.magazines = 1;
  g.currentammo = 7;
  g.RefillAmmo();
  EXPECT_EQ(g.magazines, full);
  EXPECT_EQ(g.currentammo, 7);
}

}  // namespace
}  // namespace stackup::test

namespace stackup::test {
namespace {

TEST_F(GunTest, AVaultCancelsTheReloadAndTheHandsGoBackToIdle) {
  GunScript& g = Ready(kRifle);
  g.currentammo = 5;
  const int spare = g.magazines;
  TapKey(KeyCode::R);
  Frames64(20);
  g.CancelReloadAnimation();
  EXPECT_FALSE(g.Reloading);
  Frames64(13);  // 0.2 s of fade
  EXPECT_TRUE(g.anim->GetCurrentStateInfo(0).IsName("idle"));
  Frames64(200);
  EXPECT_EQ(g.currentammo, 5) << "the cancelled reload never lands";
  EXPECT_EQ(g.magazines, spare);
}

}  // namespace
}  // namespace stackup::test
