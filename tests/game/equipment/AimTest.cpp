// Aiming: the sight table, the blend of both views, the sniper kinds' scope view.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/equipment/CanvasHolder.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "tests/game/equipment/GunFixture.h"

namespace stackup::test {
namespace {

struct SightCase {
  const char* name;
  int scope;
  float mainFov, weaponFov;
  const char* attachment;
  const char* dot;  // nullptr: none
};

class Sights : public ::testing::TestWithParam<SightCase> {};

TEST_P(Sights, FullyAimedViewsAttachmentAndDot) {
  const SightCase& c = GetParam();
  GunScene s;
  s.BuildGuns(c.scope);
  GunScript& g = s.Ready(kRifle);
  Camera& weapon = *g.camWeapon;
  for (const char* name : {"IronSights", "ScopeACOG", "ScopeRDS", "ScopeHOLO"})
    EXPECT_EQ(g.transform().Find(std::string("Model/") + name)->gameObject().activeSelf(),
              name == std::string(c.attachment))
        << name;
  s.Tap(Button::Fire2);
  s.Frames64(30);
  ASSERT_EQ(g.t, 1.0f);
  EXPECT_FLOAT_EQ(s.player->cam->fieldOfView, c.mainFov);
  EXPECT_FLOAT_EQ(weapon.fieldOfView, c.weaponFov);
  EXPECT_LT(Distance(g.transform().localPosition(), c.scope == 1 ? g.ADSposACOG : g.ADSpos), 1e-6f);
  CanvasHolder& dots = *s.world.FindObjectOfType<CanvasHolder>();
  EXPECT_EQ(dots.AcogDot->activeSelf(), c.dot == std::string("AcogDot"));
  EXPECT_EQ(dots.RDSDot->activeSelf(), c.dot == std::string("RDSDot"));
  EXPECT_EQ(dots.HoloDot->activeSelf(), c.dot == std::string("HoloDot"));

  // Back out: the views and the gun return to rest exactly, the dot goes.
  s.Tap(Button::Fire2);
  s.Frames64(30);
  EXPECT_EQ(g.t, 0.0f);
  EXPECT_FLOAT_EQ(s.player->cam->fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(weapon.fieldOfView, 60.0f);
  EXPECT_LT(Distance(g.transform().localPosition(), g.inipos), 1e-6f);
  EXPECT_FALSE(dots.AcogDot->activeSelf() || dots.RDSDot->activeSelf() || dots.HoloDot->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Rifle, Sights,
                         ::testing::Values(SightCase{"Iron", 0, 50, 50, "IronSights", ""},
                                           SightCase{"Acog", 1, 30, 10, "ScopeACOG",
                                                     "AcogDot"},  // the weapon view zooms to 10
                                           SightCase{"RedDot", 2, 43, 43, "ScopeRDS", "RDSDot"},
                                           SightCase{"Holo", 3, 37, 37, "ScopeHOLO", "HoloDot"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GunTest, TheDotShowsFromSevenTenthsOfTheBlend) {
  prefs->SetInt("CurrentScope", 2);
  GunScript& g = Ready(kRifle);
  CanvasHolder& dots = *world.FindObjectOfType<CanvasHolder>();
  g.ADStime = 0.25f;  // 16 frames; 0.7 is reached in frame 12 (0.75)
  Tap(Button::Fire2);
  Frames64(10);  // 11 frames aimed: t = 0.6875
  EXPECT_LT(g.t, 0.7f);
  EXPECT_FALSE(dots.RDSDot->activeSelf());
  Frame();  // the blend passes 0.7 in the aim step, after the reticle step
  EXPECT_FALSE(dots.RDSDot->activeSelf());
  Frame();
  EXPECT_TRUE(dots.RDSDot->activeSelf());
}

bool ScopeUp(const GunScript& g) { return !g.rend2.front()->enabled(); }

TEST_F(GunTest, ABoltActionShotLeavesTheScopeInTheSameFrame) {
  GunScript& g = Ready(kBoltSniper);
  Tap(Button::Fire2);
  Frames64(40);
  ASSERT_TRUE(g.Aiming);
  ASSERT_TRUE(ScopeUp(g));
  EXPECT_EQ(g.ScopeCanvas->color.a, 1.0f);
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(g.currentammo, g.MagazineSize - 1);
  EXPECT_FALSE(g.Aiming);
  EXPECT_FALSE(ScopeUp(g)) << "the gun is shown again in the frame of the shot";
  EXPECT_EQ(g.ScopeCanvas->color.a, 0.0f);
  for (const Ref<Renderer>& r : g.rend) EXPECT_TRUE(r->enabled());
}

TEST_F(GunTest, QuickAimToggleOnASniperStillOpensTheScopeOnceForOneFrame) {
  GunScript& g = Ready(kBoltSniper);
  g.ADStime = 0.25f;   // the scope opens 0.125 s (8 frames) after the aim
  Tap(Button::Fire2);  // frame 0: aim
  Frame();             // frame 1: released
  Tap(Button::Fire2);  // frame 2: aim off again, nothing cancelled
  ASSERT_FALSE(g.Aiming);
  Frames64(5);  // frame 7
  EXPECT_FALSE(ScopeUp(g));
  Frame();  // frame 8: the scope view comes up after the frame's steps
  EXPECT_TRUE(ScopeUp(g));
  Frame();  // frame 9: not aiming, so it closes again
  EXPECT_FALSE(ScopeUp(g));
}

TEST_F(GunTest, HolsterPutsTheViewsBackAtOnce) {
  GunScript& g = Ready(kRifle);
  Tap(Button::Fire2);
  Frames64(30);
  ASSERT_NE(player->cam->fieldOfView, 60.0f);
  g.Holster();
  EXPECT_FALSE(g.Aiming);
  EXPECT_EQ(g.t, 0.0f);
  EXPECT_EQ(player->cam->fieldOfView, g.initialFOV);
  EXPECT_EQ(g.camWeapon->fieldOfView, g.initialFOV);
}

}  // namespace
}  // namespace stackup::test

namespace stackup::test {
namespace {

TEST_F(GunTest, ASightNumberOutsideTheTableShowsNoneAndKeepsTheView) {
  GunScript& g = Ready(kRifle);
  const float fov = g.ADS_FOV;
  g.aimIndex = 5;
  Frame();  // the frame applies a changed sight
  for (const Ref<GameObject>* a : {&g.ironSights, &g.scopeACOG_GO, &g.ScopeRDS_GO, &g.ScopeHOLO_GO})
    EXPECT_FALSE((*a)->activeSelf());
  EXPECT_EQ(g.ADS_FOV, fov);
  EXPECT_EQ(g.aimindexTemp, 5.0f);
}

}  // namespace
}  // namespace stackup::test

namespace stackup::test {
namespace {

TEST_F(GunTest, TheHudShowsTheSpareMagazinesEvenWhileTheGunIsFrozen) {
  GunScript& g = Ready(kRifle);
  Text* text = world.FindWithTag("canvas_mag")->GetComponent<Text>();
  EXPECT_EQ(text->text, std::to_string(g.magazines));
  g.Activated() = false;
  g.magazines = 2;
  Frame();
  EXPECT_EQ(text->text, "2");
}

}  // namespace
}  // namespace stackup::test
