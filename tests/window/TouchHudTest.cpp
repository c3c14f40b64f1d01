// The touch HUD in a real window (Xvfb): every control gives its key, button or axis and
// nothing else, whether a finger or the free mouse pointer presses it; the stick's dead zone,
// full deflection and clamp; fingers at once (walk, look and fire); a stored layout moves the
// stick; and the first start keeps the designed layout in both layout keys.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "WindowTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/HudLayoutCodec.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/Settings.h"
#include "game/mission/Manager.h"
#include "game/mission/MapTable.h"
#include "game/setup/GameWorld.h"
#include "game/setup/MissionScene.h"

namespace stackup::test {
namespace {

using gl::WindowClient;
using Finger = WindowClient::Finger;

// Window pixels per layout pixel: the 1920 x 1080 HUD in the tests' 1280 x 720 window.
constexpr float kScale = 1280.0f / 1920.0f;

std::array<HudElementLayout, Settings::kLayoutOrder.size()> Designed() {
  return DesignedTouchLayout(ContentDirOf(GameWorldOptions{}));
}

std::pair<float, float> Centre(WindowClient& c, const char* name) {
  float x = 0, y = 0;
  EXPECT_TRUE(c.ElementCentre(name, x, y)) << name;
  return {x, y};
}

// A window at the staging room, its cursor free (so the mouse presses the HUD).
std::unique_ptr<WindowClient> InStaging() {
  auto client = OpenTestWindow("Restaurant");
  if (!client) return client;
  EXPECT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, 0.5);
  for (int tap = 0; tap < 2; ++tap) {
    client->PushKey(KeyCode::Escape, true);
    client->PushKey(KeyCode::Escape, false);
    EXPECT_TRUE(client->Frame());
    EXPECT_TRUE(client->Frame());
  }
  EXPECT_FALSE(client->world().Get<Input>()->cursorLocked());
  return client;
}

// What the frame held: exactly `key` (or no key), exactly `button` (or none), the stick at
// `move`, and no look.
void ExpectOnly(const InputFrame& f, KeyCode key, std::optional<Button> button, Vec2 move, const std::string& what) {
  for (int code = 1; code < kKeyCodeLimit; ++code)
    EXPECT_EQ(f.keys.test(static_cast<std::size_t>(code)), code == static_cast<int>(key)) << what << ": key " << code;
  for (const Button b : {Button::Fire1, Button::Fire2})
    EXPECT_EQ(f.button(b), button == b) << what << ": " << ButtonName(b);
  // A window pixel is a fraction of a layout pixel: the stick reads to within 1e-4.
  EXPECT_NEAR(f.axis(Axis::Horizontal), move.x, 1e-4f) << what;
  EXPECT_NEAR(f.axis(Axis::Vertical), move.y, 1e-4f) << what;
  EXPECT_EQ(f.axis(Axis::MouseX), 0.0f) << what;
  EXPECT_EQ(f.axis(Axis::MouseY), 0.0f) << what;
}

TEST(WindowTouch, EachControlGivesItsInputWhileHeldAndNothingElse) {
  auto client = InStaging();
  ASSERT_TRUE(client);
  struct Case {
    const char* element;
    KeyCode key;
    std::optional<Button> button;
    Vec2 move;  // the stick, pressed and dragged right past its ring
  };
  const Case cases[] = {
      {"JoystickMove", KeyCode::None, std::nullopt, {1, 0}},
      {"Grapple", KeyCode::B, std::nullopt, {0, 0}},
      {"Attack", KeyCode::None, Button::Fire1, {0, 0}},
      {"Reload", KeyCode::R, std::nullopt, {0, 0}},
      {"LeanL", KeyCode::Q, std::nullopt, {0, 0}},
      {"LeanR", KeyCode::E, std::nullopt, {0, 0}},
      {"Aim", KeyCode::None, Button::Fire2, {0, 0}},
      {"Ability1", KeyCode::Alpha1, std::nullopt, {0, 0}},
      {"Ability2", KeyCode::Alpha2, std::nullopt, {0, 0}},
      {"Knife", KeyCode::V, std::nullopt, {0, 0}},
      {"PauseButton", KeyCode::None, std::nullopt, {0, 0}},
  };
  for (const bool mouse : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.element) + (mouse ? " (mouse)" : " (finger)");
      const auto [x, y] = Centre(*client, c.element);
      const float dragX = x + 200.0f;  // beyond the stick's ring of 120 window pixels
      if (mouse) client->PushMouseButton(true, x, y);
      else client->PushFinger(Finger::Down, 7, x, y);
      if (c.move.x != 0) {
        if (mouse) client->PushMouseMove(dragX, y);
        else client->PushFinger(Finger::Move, 7, dragX, y);
      }
      ASSERT_TRUE(client->Frame());
      ExpectOnly(client->world().Get<Input>()->frame(), c.key, c.button, c.move, what);
      // Held, not tapped: the next frame still reads it (and, for fire, shows it pressed).
      const bool picture = !mouse && std::string(c.element) == "Attack";
      gl::Capture held;
      if (picture) held = CaptureNext(*client);
      else ASSERT_TRUE(client->Frame());
      ExpectOnly(client->world().Get<Input>()->frame(), c.key, c.button, c.move, what + ", a frame later");
      if (mouse) client->PushMouseButton(false, c.move.x != 0 ? dragX : x, y);
      else client->PushFinger(Finger::Up, 7, c.move.x != 0 ? dragX : x, y);
      ASSERT_TRUE(client->Frame());
      ExpectOnly(client->world().Get<Input>()->frame(), KeyCode::None, std::nullopt, {0, 0}, what + ", lifted");
      if (picture) {
        const gl::Capture lifted = CaptureNext(*client);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        EXPECT_GT(DifferingFraction(held, lifted, ix - 60, iy - 60, ix + 60, iy + 60), 0.5) << "a held fire button looks idle";
        const auto [kx, ky] = Centre(*client, "Knife");
        const int jx = static_cast<int>(kx), jy = static_cast<int>(ky);
        EXPECT_LT(DifferingFraction(held, lifted, jx - 40, jy - 40, jx + 40, jy + 40), 0.01) << "an idle button lit up";
      }
      if (std::string(c.element) == "PauseButton") {
        // The HUD's own pause button opens the pause panel, which covers the controls under it.
        Manager& m = *client->world().FindObjectOfType<Manager>();
        ASSERT_TRUE(m.pause->activeSelf()) << what;
        const auto [lx, ly] = Centre(*client, "LeanL");
        client->PushFinger(Finger::Down, 8, lx, ly);
        ASSERT_TRUE(client->Frame());
        ExpectOnly(client->world().Get<Input>()->frame(), KeyCode::None, std::nullopt, {0, 0}, "lean under the panel");
        client->PushFinger(Finger::Up, 8, lx, ly);
        m.Pause();
        ASSERT_TRUE(client->Frame());
      }
    }
  }
}

TEST(WindowTouch, TheStickReadsNothingInItsDeadZoneAndFullAtItsRing) {
  auto client = InStaging();
  ASSERT_TRUE(client);
  const auto [x, y] = Centre(*client, "JoystickMove");
  // 360 layout pixels across: radius 120 window pixels, dead zone 0.2 of it (24).
  struct Case {
    const char* what;
    float dx, dy;
    float h, v;
    float tolerance;
  };
  const Case cases[] = {
      {"centre", 0, 0, 0, 0, 0},
      {"on the dead zone's edge", 24, 0, 0, 0, 1e-4f},
      {"one pixel past it", 25, 0, 1.0f / 96.0f, 0, 1e-4f},
      {"half way, down", 0, 72, 0, -0.5f, 1e-4f},
      {"on the ring, left", -120, 0, -1, 0, 1e-4f},
      {"beyond the ring, up", 0, -300, 0, 1, 0},
  };
  client->PushFinger(Finger::Down, 3, x, y);
  for (const Case& c : cases) {
    client->PushFinger(Finger::Move, 3, x + c.dx, y + c.dy);
    ASSERT_TRUE(client->Frame());
    const Input& in = *client->world().Get<Input>();
    EXPECT_NEAR(in.GetAxis(Axis::Horizontal), c.h, c.tolerance) << c.what;
    EXPECT_NEAR(in.GetAxis(Axis::Vertical), c.v, c.tolerance) << c.what;
    EXPECT_EQ(in.GetAxis(Axis::MouseX), 0.0f) << c.what << ": the stick's finger looked round";
  }
  client->PushFinger(Finger::Up, 3, x, y - 300);
  ASSERT_TRUE(client->Frame());
  EXPECT_EQ(client->world().Get<Input>()->GetAxis(Axis::Vertical), 0.0f) << "let go, the stick still walks";
}

TEST(WindowTouch, OneFingerWalksWhileAnotherLooksAndAThirdFires) {
  auto client = InStaging();
  ASSERT_TRUE(client);
  GameObject* player = client->world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  const Vec3 start = player->transform().position();
  const auto [sx, sy] = Centre(*client, "JoystickMove");
  const auto [fx, fy] = Centre(*client, "Attack");
  const float lookX = 640, lookY = 360;  // open screen, no control there

  client->PushFinger(Finger::Down, 1, sx, sy);
  client->PushFinger(Finger::Move, 1, sx, sy - 200);  // forward, full
  client->PushFinger(Finger::Down, 2, lookX, lookY);
  client->PushFinger(Finger::Move, 2, lookX + 32, lookY);
  client->PushFinger(Finger::Down, 3, fx, fy);
  ASSERT_TRUE(client->Frame());
  const Input& in = *client->world().Get<Input>();
  EXPECT_NEAR(in.GetAxis(Axis::Vertical), 1.0f, 1e-4f);
  EXPECT_NEAR(in.GetAxis(Axis::Horizontal), 0.0f, 1e-4f);
  EXPECT_GT(in.GetAxis(Axis::MouseX), 0.0f) << "the second finger did not look round";
  EXPECT_EQ(in.GetAxis(Axis::MouseY), 0.0f);
  EXPECT_TRUE(in.GetButton(Button::Fire1)) << "the third finger did not fire";
  KeepShot(CaptureNext(*client), "touch_walk_look_fire");  // the knob drawn up at the ring

  // The stick's finger moving does not look; the look finger lifted stops looking; the others hold.
  client->PushFinger(Finger::Up, 2, lookX + 32, lookY);
  client->PushFinger(Finger::Move, 1, sx + 5, sy - 220);
  ASSERT_TRUE(client->Frame());
  EXPECT_EQ(in.GetAxis(Axis::MouseX), 0.0f);
  EXPECT_GT(in.GetAxis(Axis::Vertical), 0.99f);
  EXPECT_TRUE(in.GetButton(Button::Fire1));
  client->PushFinger(Finger::Up, 3, fx, fy);
  ASSERT_TRUE(client->Frame());
  EXPECT_FALSE(in.GetButton(Button::Fire1));
  EXPECT_GT(in.GetAxis(Axis::Vertical), 0.99f) << "lifting the fire finger let go of the stick";

  // Held forward, the stick walks the player as W does.
  RunUntil(*client, client->gameSeconds() + 1.5);
  EXPECT_GT(player->transform().position().z - start.z, 1.0f) << "the stick did not walk the player";
  client->PushFinger(Finger::Up, 1, sx + 5, sy - 220);
  ASSERT_TRUE(client->Frame());
  EXPECT_EQ(in.GetAxis(Axis::Vertical), 0.0f);
}

// A layout stored by the menu's editor moves the stick: it walks where the layout puts it and
// not where it was designed (a finger there looks round instead).
TEST(WindowTouch, AStoredLayoutMovesTheStick) {
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  auto layout = Designed();
  layout[0] = {900, 600, 1};  // JoystickMove
  const std::string text = EncodeHudLayout(layout);
  PrefStore& store = *client->world().Get<PrefStore>();
  Write(store, pref::DefaultHUD1, text);
  Write(store, pref::HUDLayout1, text);
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, 0.5);

  const auto [sx, sy] = Centre(*client, "JoystickMove");
  EXPECT_NEAR(sx, 900 * kScale, 0.5f);
  EXPECT_NEAR(sy, 720 - 600 * kScale, 0.5f);
  const Input& in = *client->world().Get<Input>();
  client->PushFinger(Finger::Down, 4, sx, sy);
  client->PushFinger(Finger::Move, 4, sx - 200, sy);
  ASSERT_TRUE(client->Frame());
  EXPECT_NEAR(in.GetAxis(Axis::Horizontal), -1.0f, 1e-4f) << "the moved stick does not walk";
  client->PushFinger(Finger::Up, 4, sx - 200, sy);
  ASSERT_TRUE(client->Frame());

  const Vec2 designed{Designed()[0].x * kScale, 720 - Designed()[0].y * kScale};
  client->PushFinger(Finger::Down, 5, designed.x, designed.y);
  client->PushFinger(Finger::Move, 5, designed.x + 40, designed.y);
  ASSERT_TRUE(client->Frame());
  EXPECT_EQ(in.GetAxis(Axis::Horizontal), 0.0f) << "the stick still walks where it was designed";
  EXPECT_GT(in.GetAxis(Axis::MouseX), 0.0f) << "a drag on the open screen did not look round";
  client->PushFinger(Finger::Up, 5, designed.x + 40, designed.y);
  ASSERT_TRUE(client->Frame());

}

// Until the menu exists the start screen stands in for it: the first start of a mission on an
// empty store keeps the designed layout in both keys, so the HUD stands as designed and the
// layout round-trips; later starts keep what the player stored.
TEST(WindowTouch, TheFirstStartStoresTheDesignedLayoutInBothKeys) {
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  PrefStore& store = *client->world().Get<PrefStore>();
  ASSERT_EQ(Read(store, pref::DefaultHUD1), "");
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, 0.5);
  const std::string designed = EncodeHudLayout(Designed());
  EXPECT_EQ(Read(store, pref::DefaultHUD1), designed);
  EXPECT_EQ(Read(store, pref::HUDLayout1), designed);
  const auto [fx, fy] = Centre(*client, "Attack");
  EXPECT_NEAR(fx, Designed()[2].x * kScale, 0.5f) << "the fire button is not where it was designed";
  EXPECT_NEAR(fy, 720 - Designed()[2].y * kScale, 0.5f);

  // The player's own layout survives the next start, from the menu again.
  auto mine = Designed();
  mine[2] = {1000, 300, 1.2f};
  Write(store, pref::HUDLayout1, EncodeHudLayout(mine));
  client->world().FindObjectOfType<Manager>()->MainMenu();
  for (int i = 0; i < 10 && !client->onStartScreen(); ++i) ASSERT_TRUE(client->Frame());
  ASSERT_TRUE(client->onStartScreen());
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, client->gameSeconds() + 0.5);
  EXPECT_EQ(Read(store, pref::HUDLayout1), EncodeHudLayout(mine));
  EXPECT_EQ(Read(store, pref::DefaultHUD1), designed);
  const auto [mx, my] = Centre(*client, "Attack");
  EXPECT_NEAR(mx, 1000 * kScale, 0.5f);
  EXPECT_NEAR(my, 720 - 300 * kScale, 0.5f);
}

}  // namespace
}  // namespace stackup::test
