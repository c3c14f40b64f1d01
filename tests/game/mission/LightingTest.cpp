// The map's lighting and ambience when the mission starts, and night vision's lighting.
// (Kept apart from the map format's headers: both name a FogMode of their own.)
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/shared/AudioManager.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

struct AmbienceCase {
  const char* name;
  int map;
  int night;
  const char* playing;  // the one named sound that plays, or empty
};

class LightingAndAmbience : public ::testing::TestWithParam<AmbienceCase> {};

TEST_P(LightingAndAmbience, TheStartLightsTheMapAndPlaysItsSound) {
  const AmbienceCase& c = GetParam();
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline([&](PrefStore& s) {
    Write(s, pref::CurrentLevelIndex, c.map);
    Write(s, pref::NightMode, c.night);
  });
  ASSERT_TRUE(peers.ChooseMaps());
  LevelHolder& holder = *solo.holder();
  solo.StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return holder.Started; }, 10));
  std::string playing;
  for (const Sound& sound : holder.gameObject().GetComponent<AudioManager>()->sounds)
    if (sound.source && sound.source->isPlaying()) playing += sound.name;
  EXPECT_EQ(playing, c.playing);
  EXPECT_EQ(holder.MorningLight->activeSelf(), c.night == 0);
  EXPECT_EQ(holder.NightLight->activeSelf(), c.night == 1);
  const RenderSettings& look = solo.world->Get<RenderSystem>()->renderSettings();
  ASSERT_NE(look.skybox, nullptr);
  EXPECT_EQ(look.fogColor, look.skybox->GetColor("_Color2"));
  if (c.night == 1) {
    EXPECT_EQ(look.skybox, solo.manager()->NightMaterial);
  }

  // Night vision brings the day lighting back for good.
  holder.NightVisionOn();
  peers.Step(3);
  EXPECT_TRUE(holder.MorningLight->activeSelf());
  EXPECT_FALSE(holder.NightLight->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Mission, LightingAndAmbience,
                         ::testing::Values(AmbienceCase{"FoodCourtDay", 0, 0, "Ambience"},
                                           AmbienceCase{"FoodCourtNight", 0, 1, ""},
                                           AmbienceCase{"PlaneNight", 3, 1, "AmbiencePlane"},
                                           AmbienceCase{"ShipDay", 4, 0, "AmbienceShip"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
