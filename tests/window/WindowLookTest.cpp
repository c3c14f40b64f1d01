// How the game looks in a real window (Xvfb, Mesa's software renderer): the sun's shadow falls
// where it should and nowhere else, the shadow setting's quality level decides whether the
// shadow map is drawn at all, and every kind of gun is held in view as its own model.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "apps/stackup/window/GlMath.h"
#include "apps/stackup/window/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunTable.h"
#include "game/equipment/WeaponManager.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"

namespace stackup::test {
namespace {

using gl::Capture;
using gl::WindowClient;

// Mean luminance (0..255) of a square of `half` pixels about (x, y).
double Luminance(const Capture& c, int x, int y, int half = 6) {
  return 0.30 * MeanChannel(c, 0, x - half, y - half, x + half, y + half) +
         0.59 * MeanChannel(c, 1, x - half, y - half, x + half, y + half) +
         0.11 * MeanChannel(c, 2, x - half, y - half, x + half, y + half);
}

GameObject& Block(World& w, const char* name, const Vec3& center, const Vec3& size, const Color& color) {
  GameObject& o = w.CreateObject(name);
  o.transform().SetPosition(center);
  auto material = std::make_shared<Material>(name);
  material->SetColor(color);
  Renderer& r = o.AddComponent<Renderer>(std::move(material));
  r.localBounds = Bounds::FromCenterSize({}, size);
  return o;
}

// A lit floor with a pillar on it under a low sun from the west, seen from above and south by
// the main camera; the start screen's panel covers the middle of the window, so everything
// measured lies left of it.
class WindowLook : public ::testing::Test {
 protected:
  static constexpr float kFov = 60;
  void SetUp() override {
    client_ = OpenTestWindow();
    ASSERT_TRUE(client_);
    World& w = client_->world();
    Block(w, "Floor", {0, -0.05f, 0}, {40, 0.1f, 40}, {0.7f, 0.7f, 0.7f, 1});
    Block(w, "Pillar", kPillar, {1, 2, 1}, {0.6f, 0.3f, 0.25f, 1});
    GameObject& sun = w.CreateObject("Sun");
    // 60 degrees down, shining east (+x): the pillar's shadow runs 1.15 m east of it.
    sun.transform().SetRotation(Quat::Euler(60, 90, 0));
    sun_ = &sun.AddComponent<Light>();
    sun_->type = LightType::Directional;
    sun_->intensity = 1.0f;
    sun_->shadows = true;
    GameObject& eye = w.CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition(kEye);
    eye.transform().SetRotation(Quat::Euler(36.87f, 0, 0));
    camera_ = &eye.AddComponent<Camera>();
    camera_->fieldOfView = kFov;
    // The map batch forms once its boxes have stood still for a while.
    RunUntil(*client_, 1.0);
  }

  // Window pixel (from the top-left) of a world point, as the main camera draws it.
  void Pixel(const Vec3& p, int& x, int& y) const {
    const gl::Mat4 vp = gl::Mat4::Perspective(kFov, 1280.0f / 720.0f, camera_->nearClipPlane, camera_->farClipPlane) *
                        gl::Mat4::View(kEye, Quat::Euler(36.87f, 0, 0));
    float w = 0;
    const Vec3 ndc = vp.Project(p, w);
    x = static_cast<int>(std::lround((ndc.x + 1) * 0.5f * 1280));
    y = static_cast<int>(std::lround((1 - ndc.y) * 0.5f * 720));
  }

  Capture Frame(int quality) {
    EXPECT_TRUE(client_->world().Get<RenderSystem>()->SetQualityLevel(quality));
    return CaptureNext(*client_);
  }

  static constexpr Vec3 kEye{0, 6, -8};
  static constexpr Vec3 kPillar{-7, 1, 0};
  std::unique_ptr<WindowClient> client_;
  Light* sun_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(WindowLook, TheSunsShadowDarkensTheFloorBehindThePillarAndNothingElse) {
  const Capture off = Frame(0);
  const gl::RenderStats offStats = client_->renderStats();
  EXPECT_EQ(offStats.shadowPasses, 0) << "quality level 0 drew a shadow map";
  EXPECT_EQ(offStats.shadowDraws, 0);
  const Capture on = Frame(1);
  const gl::RenderStats onStats = client_->renderStats();
  KeepShot(off, "shadows_off");
  KeepShot(on, "shadows_on");
  EXPECT_EQ(onStats.shadowPasses, 1);
  // The shadow map draws the map batch again, nothing more: nothing here moves.
  EXPECT_EQ(onStats.shadowDraws, 1);
  EXPECT_EQ(onStats.drawCalls, offStats.drawCalls + onStats.shadowDraws);

  // The shadow lies on the floor from the pillar's east face (x -6.5) to 1.15 m further east.
  struct Spot {
    const char* name;
    Vec3 at;
    int half;
    bool shaded;
  };
  const Spot spots[] = {
      {"the middle of the shadow", {-5.9f, 0, 0}, 6, true},
      {"the shadow just short of its end", {-5.5f, 0, 0}, 3, true},
      {"the floor just past the shadow's end", {-5.15f, 0, 0}, 3, false},
      {"the floor south of the shadow", {-5.9f, 0, -0.8f}, 4, false},
      {"the floor north of the shadow", {-5.9f, 0, 0.85f}, 4, false},
      {"the floor on the sun's side of the pillar", {-8.4f, 0, 0}, 5, false},
      {"the pillar's top", {-7, 2, -0.2f}, 4, false},
      {"open floor far from the pillar", {-6, 0, 5}, 6, false},
  };
  for (const Spot& s : spots) {
    int x = 0, y = 0;
    Pixel(s.at, x, y);
    ASSERT_TRUE(x > s.half && x < 400 - s.half && y > s.half && y < 720 - s.half) << s.name << " is not left of the panel";
    const double lit = Luminance(off, x, y, s.half), shaded = Luminance(on, x, y, s.half);
    if (s.shaded) EXPECT_LT(shaded, 0.75 * lit) << s.name << " at pixel " << x << "," << y << " is not in shadow";
    else EXPECT_NEAR(shaded, lit, 2.0) << s.name << " at pixel " << x << "," << y << " changed with shadows";
  }

  // The map batch's shadows are kept: the next frame draws nothing into the map and looks the same.
  const int redraws = client_->renderStats().shadowMapRedraws;
  const Capture again = CaptureNext(*client_);
  EXPECT_EQ(client_->renderStats().shadowDraws, 0);
  EXPECT_EQ(client_->renderStats().shadowMapRedraws, redraws);
  EXPECT_LT(DifferingFraction(on, again), 0.001);

  // A sun that casts no shadows draws no shadow map, whatever the quality level.
  sun_->shadows = false;
  const Capture noCaster = Frame(1);
  EXPECT_EQ(client_->renderStats().shadowPasses, 0);
  EXPECT_LT(DifferingFraction(off, noCaster, 0, 0, 400, 720), 0.001);
}

// What the main camera carries (a gun) is drawn by the camera under it, the way it sees it,
// and by no other camera; the world stays the main camera's, even past the carrying camera's
// short far plane.
TEST_F(WindowLook, TheCameraUnderTheMainOneDrawsOnlyWhatTheMainOneCarries) {
  World& w = client_->world();
  GameObject& eye = camera_->gameObject();
  // Left of the view in the main camera's 60 degrees, outside the carrying camera's 30.
  GameObject& carried = w.CreateObject("Carried", &eye.transform());
  carried.transform().SetLocalPosition({-0.3f, -0.1f, 0.5f});
  auto material = std::make_shared<Material>("Carried");
  material->SetColor({0.9f, 0.1f, 0.1f, 1});
  Renderer& box = carried.AddComponent<Renderer>(std::move(material));
  box.localBounds = Bounds::FromCenterSize({}, {0.05f, 0.05f, 0.05f});
  int x = 0, y = 0;
  Pixel(eye.transform().TransformPoint({-0.3f, -0.1f, 0.5f}), x, y);
  ASSERT_TRUE(x > 0 && x < 400) << x;

  // Without a camera under it, the main camera draws what it carries itself.
  const Capture alone = Frame(0);
  box.SetEnabled(false);
  const Capture bare = Frame(0);
  box.SetEnabled(true);
  EXPECT_GT(DifferingFraction(alone, bare, x - 10, y - 10, x + 10, y + 10), 0.5) << "the carried box is not drawn";

  GameObject& holder = w.CreateObject("Holder", &eye.transform());
  Camera& overlay = holder.AddComponent<Camera>();
  overlay.depth = 1;
  overlay.nearClipPlane = 0.01f;
  overlay.farClipPlane = 5.0f;  // the pillar and most of the floor lie further
  overlay.fieldOfView = 30;
  const Capture overlaid = Frame(0);
  KeepShot(overlaid, "carried_overlay");
  // The box is out of the overlay's narrower view, and the main camera no longer draws it:
  // the frame is the bare one, the world past 5 m included.
  EXPECT_LT(DifferingFraction(overlaid, bare), 0.001) << "the carried box was drawn twice, or the world was lost";
  overlay.fieldOfView = 60;
  const Capture sameView = Frame(0);
  EXPECT_LT(DifferingFraction(sameView, alone), 0.001) << "the overlay at the main camera's view draws it elsewhere";
}

TEST(WindowLookSetting, TheStoredShadowSwitchPicksTheQualityLevelWhenAMissionStarts) {
  struct Case {
    int stored;
    int level;
  };
  // The level starts at 1, so a stored 0 must turn shadows off and a stray value must change nothing.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{-1, 1}}) {
    auto client = OpenTestWindow();
    ASSERT_TRUE(client);
    PrefStore& store = *client->world().Get<PrefStore>();
    // The first run stores 0 (off); a store of another build may hold anything.
    InitSettingsPrefs(store, {}, 1280, 720);
    Write(store, pref::Shadows, c.stored);
    ASSERT_TRUE(client->world().Get<RenderSystem>()->SetQualityLevel(1));
    ASSERT_TRUE(client->StartMission(MapIndexOfScene("Food Court"), false));
    EXPECT_EQ(client->world().Get<RenderSystem>()->qualityLevel(), c.level) << "stored " << c.stored;
  }
}

void ShowRenderers(GameObject& o, bool shown, bool handsOnly) {
  GunScript* gun = o.GetComponent<GunScript>();
  std::vector<Renderer*> all;
  if (handsOnly && gun) {
    for (const Ref<Renderer>& r : gun->rend) all.push_back(r.get());
  } else {
    all = o.GetComponentsInChildren<Renderer>(true);
  }
  for (Renderer* r : all)
    if (r) r->SetEnabled(shown);
}

TEST(WindowGuns, EveryKindOfGunIsHeldInTheLowerRightAsItsOwnModel) {
  auto client = OpenTestWindow();
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Food Court"), false));
  RunUntil(*client, 1.0);
  client->SetHudShown(false);
  WeaponManager* weapons = client->world().FindObjectOfType<WeaponManager>();
  ASSERT_NE(weapons, nullptr);
  auto indexOf = [&](const std::string& name) {
    for (std::size_t i = 0; i < weapons->Weapons.size(); ++i)
      if (weapons->Weapons[i] && weapons->Weapons[i]->name() == name) return static_cast<int>(i);
    return -1;
  };
  // One gun of each kind in the shipped table.
  const char* guns[] = {"M4 Carbine", "MP5 SMG", "Pump Shotgun", "Bolt Sniper", "Marksman DMR", "Service Pistol"};
  std::vector<Capture> held;
  for (const char* name : guns) {
    const int i = indexOf(name);
    ASSERT_GE(i, 0) << name;
    weapons->SetWeapon(i, false);
    RunUntil(*client, client->gameSeconds() + 0.5);
    GameObject& gun = *weapons->Weapons[static_cast<std::size_t>(i)];
    const Capture with = CaptureNext(*client);
    KeepShot(with, std::string("gun_") + name);
    ShowRenderers(gun, false, true);
    const Capture noHands = CaptureNext(*client);
    ShowRenderers(gun, false, false);
    const Capture without = CaptureNext(*client);
    ShowRenderers(gun, true, false);
    // The model fills part of the lower right quarter and stays out of the upper left one.
    EXPECT_GT(DifferingFraction(with, without, 640, 360, 1280, 720), 0.05) << name << ": no gun in the lower right";
    EXPECT_LT(DifferingFraction(with, without, 0, 0, 640, 360), 0.001) << name << ": the gun reaches the upper left";
    EXPECT_GT(DifferingFraction(with, noHands, 640, 360, 1280, 720), 0.01) << name << ": no hands hold it";
    held.push_back(with);
  }
  // Switching guns changes what is held: every kind looks unlike every other.
  for (std::size_t a = 0; a < held.size(); ++a)
    for (std::size_t b = a + 1; b < held.size(); ++b)
      EXPECT_GT(DifferingFraction(held[a], held[b], 640, 360, 1280, 720), 0.01) << guns[a] << " looks like " << guns[b];
}

}  // namespace
}  // namespace stackup::test
