// The game in a real window (Xvfb, Mesa's software renderer): the start screen starts the
// mission it shows, held keys walk the player, the HUD's progress text is painted, Escape
// pauses, a click presses the HUD button under it, the touch controls give their keys, and the staging room, the map and the
// report each look like themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "WindowTestSupport.h"
#include "apps/stackup/window/SceneRenderer.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"
#include "game/frontend/HudLayoutCodec.h"
#include "game/setup/GameWorld.h"
#include "game/setup/MissionScene.h"
#include "engine/ui/Text.h"

namespace stackup::test {
namespace {

using gl::Capture;
using gl::WindowClient;

Manager* MissionManager(WindowClient& c) { return c.world().FindObjectOfType<Manager>(); }

Vec3 PlayerPosition(WindowClient& c) {
  GameObject* player = c.world().FindWithTag("Player");
  EXPECT_NE(player, nullptr);
  return player ? player->transform().position() : Vec3{};
}

void ExpectShowsSomething(const Capture& c, const char* what) {
  EXPECT_EQ(c.width, 1280) << what;
  EXPECT_EQ(c.height, 720) << what;
  EXPECT_GE(DistinctColours(c), 12) << what << " is (nearly) one colour";
  EXPECT_GE(LuminanceRange(c), 80) << what << " has no contrast";
}

TEST(WindowStartScreen, ItsButtonStartsTheChosenMissionAndNothingElseDoes) {
  auto client = OpenTestWindow("Food Court");
  ASSERT_TRUE(client);
  RunUntil(*client, 0.1);
  const Capture start = CaptureNext(*client);
  KeepShot(start, "start");
  ExpectShowsSomething(start, "the start screen");
  EXPECT_TRUE(client->onStartScreen());
  EXPECT_EQ(MissionManager(*client), nullptr);

  // A click beside the panel starts nothing.
  client->PushClick(20, 20);
  RunUntil(*client, 0.3);
  EXPECT_TRUE(client->onStartScreen());

  client->PushClick(client->startButtonX(), client->startButtonY());
  RunUntil(*client, 0.5);
  ASSERT_FALSE(client->onStartScreen());
  ASSERT_NE(MissionManager(*client), nullptr);
  EXPECT_EQ(Read(*client->world().Get<PrefStore>(), pref::CurrentLevelIndex), 0);
  EXPECT_EQ(Read(*client->world().Get<PrefStore>(), pref::Offline), 1);

  RunUntil(*client, 1.0);
  const Capture staging = CaptureNext(*client);
  KeepShot(staging, "staging");
  ExpectShowsSomething(staging, "the staging room");
  EXPECT_GT(DifferingFraction(start, staging), 0.5) << "the staging room looks like the start screen";
}

TEST(WindowMission, KeysWalkThePlayerAndTheScreensFollowTheMission) {
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, 0.5);
  const Vec3 rest = PlayerPosition(*client);
  RunUntil(*client, 1.0);
  EXPECT_LT((PlayerPosition(*client) - rest).Magnitude(), 0.01f) << "the player moved with nothing held";
  const Capture staging = CaptureNext(*client);

  // W held through the window's keyboard walks the player forward (+z) into the start zone.
  client->PushKey(KeyCode::W, true);
  RunUntil(*client, 2.0);
  const Vec3 walked = PlayerPosition(*client);
  EXPECT_GT(walked.z - rest.z, 1.0f);
  EXPECT_LT(std::fabs(walked.x - rest.x), 0.3f);
  for (int i = 0; i < 240 && !MissionManager(*client)->GameStarted; ++i) ASSERT_TRUE(client->Frame());
  client->PushKey(KeyCode::W, false);
  ASSERT_TRUE(MissionManager(*client)->GameStarted) << "walking in did not start the mission";

  // After the intro the player stands on the map, far from the staging room.
  const double placed = client->gameSeconds() + kMapTable[7].placementDelay + 1.0;
  RunUntil(*client, placed);
  EXPECT_GT(PlayerPosition(*client).z, -40.0f) << "the player is still in the staging room";
  const Capture map = CaptureNext(*client);
  KeepShot(map, "map");
  ExpectShowsSomething(map, "the map");
  EXPECT_GT(DifferingFraction(staging, map), 0.3) << "the map looks like the staging room";

  // The progress text is painted where its element sits (and only the HUD paints it).
  ASSERT_FALSE(MissionManager(*client)->ProgressBar->text.empty());
  float px = 0, py = 0;
  ASSERT_TRUE(client->ElementCentre("ProgressBar", px, py));
  client->SetHudShown(false);
  const Capture bare = CaptureNext(*client);
  client->SetHudShown(true);
  const int x = static_cast<int>(px), y = static_cast<int>(py);
  EXPECT_GT(DifferingFraction(map, bare, 0, y - 30, x + 200, y + 30), 0.03) << "no progress text at its place";
  EXPECT_LT(DifferingFraction(map, bare, 0, 160, 330, 400), 0.01) << "the HUD drew where it has no element";

  // A second camera with a higher depth draws over the main one in its own rectangle (the
  // drone's and the minicam's views): the bottom-right quarter changes, the rest does not.
  const int camerasBefore = client->renderStats().cameras;
  GameObject& inset = client->world().CreateObject("InsetCamera");
  inset.transform().SetPosition(PlayerPosition(*client) + Vec3{0, 30, 0});
  inset.transform().SetRotation(Quat::Euler(-80, 0, 0));  // up at the sky
  Camera& insetCamera = inset.AddComponent<Camera>();
  insetCamera.rect = {0.75f, 0.0f, 0.25f, 0.25f};
  insetCamera.depth = 100;
  const Capture withInset = CaptureNext(*client);
  KeepShot(withInset, "inset");
  EXPECT_EQ(client->renderStats().cameras, camerasBefore + 1);
  EXPECT_GT(DifferingFraction(map, withInset, 970, 550, 1280, 720), 0.5) << "the inset camera drew nothing";
  EXPECT_LT(DifferingFraction(map, withInset, 0, 160, 330, 400), 0.01) << "the inset camera drew outside its rectangle";
  client->world().Destroy(inset);
  ASSERT_TRUE(client->Frame());

  // An image pass with the night-vision profile turns the view green; switched off, it is gone.
  ImagePass& vision = client->world().Get<RenderSystem>()->Pass("NightVision");
  vision.profile = "NightVision";
  const Capture green = CaptureNext(*client);
  KeepShot(green, "nightvision");
  EXPECT_GT(MeanChannel(green, 1, 0, 160, 330, 400), 2.0 * MeanChannel(green, 0, 0, 160, 330, 400));
  vision.enabled = false;
  const Capture plain = CaptureNext(*client);
  EXPECT_LT(DifferingFraction(map, plain, 0, 160, 330, 400), 0.01);

  // Escape frees the cursor and pauses: no game time passes until Escape again.
  client->PushKey(KeyCode::Escape, true);
  client->PushKey(KeyCode::Escape, false);
  // The game sees the tap (held one frame, up the next), then the window pauses.
  ASSERT_TRUE(client->Frame());
  EXPECT_FALSE(client->paused());
  ASSERT_TRUE(client->Frame());
  EXPECT_TRUE(client->paused());
  const double pausedAt = client->gameSeconds();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client->Frame());
  EXPECT_EQ(client->gameSeconds(), pausedAt);
  client->PushKey(KeyCode::Escape, true);
  client->PushKey(KeyCode::Escape, false);
  ASSERT_TRUE(client->Frame());
  EXPECT_FALSE(client->paused());
  EXPECT_FALSE(client->world().Get<Input>()->cursorLocked());

  // A click on the HUD's pause button presses it: the game's pause panel opens.
  ASSERT_FALSE(MissionManager(*client)->pause->activeSelf());
  float bx = 0, by = 0;
  ASSERT_TRUE(client->ElementCentre("PauseButton", bx, by));
  client->PushClick(bx, by);
  ASSERT_TRUE(client->Frame());
  EXPECT_TRUE(MissionManager(*client)->pause->activeSelf());
  client->PushClick(bx, by);
  ASSERT_TRUE(client->Frame());
  EXPECT_FALSE(MissionManager(*client)->pause->activeSelf());

  // The touch HUD's controls produce their keys: the ability buttons 1 and 2, the knife V. A
  // click held within one frame reads as one frame of the key, and never as a shot.
  for (const auto& [element, key] : {std::pair{"Ability1", KeyCode::Alpha1}, std::pair{"Ability2", KeyCode::Alpha2},
                                     std::pair{"Knife", KeyCode::V}}) {
    float kx = 0, ky = 0;
    ASSERT_TRUE(client->ElementCentre(element, kx, ky)) << element;
    client->PushClick(kx, ky);
    ASSERT_TRUE(client->Frame());
    const Input& in = *client->world().Get<Input>();
    EXPECT_TRUE(in.GetKeyDown(key)) << element;
    EXPECT_FALSE(in.GetButton(Button::Fire1)) << element;
    ASSERT_TRUE(client->Frame());
    EXPECT_TRUE(client->world().Get<Input>()->GetKeyUp(key)) << element;
  }

  // The map's sounds went to the window's audio (a dummy device under the tests).
  EXPECT_TRUE(client->audioOpen());
  EXPECT_GT(client->soundsStarted(), 0u);
  EXPECT_GE(client->loopingSounds(), 1u) << "the map's ambience loop is not sounding";

  // The report, as extraction shows it (its button waits for the objectives).
  MissionManager(*client)->ExtractNow();
  RunUntil(*client, client->gameSeconds() + 2.2);
  ASSERT_TRUE(MissionManager(*client)->LevelFinishScreen->activeInHierarchy());
  const Capture report = CaptureNext(*client);
  KeepShot(report, "report");
  ExpectShowsSomething(report, "the report");
  EXPECT_GT(DifferingFraction(map, report), 0.3) << "the report looks like the map";
  EXPECT_GT(client->hudLabels(), 8) << "the report's labels were not painted";

  // The report's "Main Menu" button leaves the mission; the start screen stands in for the menu.
  float mx = 0, my = 0;
  ASSERT_TRUE(client->ElementCentre("ReportMainMenu", mx, my));
  client->PushClick(mx, my);
  for (int i = 0; i < 5 && !client->onStartScreen(); ++i) ASSERT_TRUE(client->Frame());
  EXPECT_TRUE(client->onStartScreen());
  EXPECT_EQ(client->world().scenes().active().buildIndex, kMenuSceneIndex);
}

// A layout stored by the menu's editor moves the mission HUD's touch buttons: the second ability
// button, moved and grown, gives key 2 where the layout puts it (also on its grown edge) and
// nothing where it was designed.
TEST(WindowMission, TheStoredTouchLayoutMovesTheButtonsItCovers) {
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  PrefStore& store = *client->world().Get<PrefStore>();
  // The designed layout up to Ability1, then Ability2 at (400, 650), scale 1.5; the rest of the
  // list is not covered and stays as designed.
  const auto designed = DesignedTouchLayout(ContentDirOf(GameWorldOptions{}));
  std::string layout = EncodeHudLayout(std::span(designed).first(8));
  layout += "400I650I1.5I";
  Write(store, pref::DefaultHUD1, layout);
  Write(store, pref::HUDLayout1, layout);
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, 0.5);

  float a1x = 0, a1y = 0, kx = 0, ky = 0, a2x = 0, a2y = 0;
  ASSERT_TRUE(client->ElementCentre("Ability1", a1x, a1y));
  ASSERT_TRUE(client->ElementCentre("Knife", kx, ky));
  ASSERT_TRUE(client->ElementCentre("Ability2", a2x, a2y));
  // Window pixels per layout pixel, from the knife and Ability1, which stay.
  const float f = (kx - a1x) / (designed[9].x - designed[7].x);
  ASSERT_GT(f, 0.0f);
  EXPECT_NEAR(a2x, a1x + (400.0f - designed[7].x) * f, 1.0f);
  EXPECT_NEAR(a2y, a1y - (650.0f - designed[7].y) * f, 1.0f);

  // A free cursor presses the HUD (a locked one aims): Escape frees it and pauses, Escape again
  // resumes with the cursor still free.
  for (int tap = 0; tap < 2; ++tap) {
    client->PushKey(KeyCode::Escape, true);
    client->PushKey(KeyCode::Escape, false);
    ASSERT_TRUE(client->Frame());
    ASSERT_TRUE(client->Frame());
  }
  ASSERT_FALSE(client->paused());
  ASSERT_FALSE(client->world().Get<Input>()->cursorLocked());

  struct Case {
    const char* what;
    float x, y;
    bool key2;
  };
  const Case cases[] = {
      {"the moved button's centre", a2x, a2y, true},
      {"inside its grown edge", a2x + 100.0f * f, a2y, true},
      {"its designed place", a1x + (designed[8].x - designed[7].x) * f, a1y - (designed[8].y - designed[7].y) * f, false},
  };
  for (const Case& c : cases) {
    client->PushClick(c.x, c.y);
    ASSERT_TRUE(client->Frame());
    const Input& in = *client->world().Get<Input>();
    EXPECT_EQ(in.GetKeyDown(KeyCode::Alpha2), c.key2) << c.what;
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Alpha1)) << c.what;
    ASSERT_TRUE(client->Frame());
  }
}

// F3's overlay times the game step by step of the World's frame while it is shown.
TEST(WindowMission, TheDebugOverlayTimesTheGameStepBySystem) {
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  RunUntil(*client, 0.5);
  client->ToggleOverlay();
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(client->Frame());
  const auto phases = client->overlayPhases();
  ASSERT_EQ(phases.size(), static_cast<std::size_t>(FramePhase::Count));
  double total = 0, update = -1;
  for (const auto& [name, ms] : phases) {
    EXPECT_GE(ms, 0.0) << name;
    total += ms;
    if (name == FramePhaseName(FramePhase::Update)) update = ms;
  }
  EXPECT_GT(update, 0.0) << "the components' per-frame callbacks took no time";
  EXPECT_GT(total, update);
  client->ToggleOverlay();
  ASSERT_TRUE(client->Frame());
}

TEST(WindowAudio, WithoutASoundDeviceTheGameIsSilentAndRunsTheSame) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  EXPECT_FALSE(client->audioOpen());
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  client->PushKey(KeyCode::W, true);
  RunUntil(*client, 2.5);
  client->PushKey(KeyCode::W, false);
  RunUntil(*client, 2.5 + kMapTable[7].placementDelay + 1.0);
  EXPECT_GT(client->soundsStarted(), 0u) << "the game's sounds did not start";
  ExpectShowsSomething(CaptureNext(*client), "a silent mission");
}

}  // namespace
}  // namespace stackup::test
