// An offline mission with the real local player from its template: it registers with the
// controller and brings its class, the map of the stored keys loads around it, walking its
// body into the start zone starts the mission, and after the intro it stands on a spawn.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/shared/AudioManager.h"
#include "game/shared/ButtonSpriteAnimator.h"
#include "game/shared/DetectObstruction.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

bool Inside(const DetectObstruction& zone, const GameObject& body) {
  for (const Ref<GameObject>& o : zone.Object)
    if (o == &body) return true;
  return false;
}

TEST(MissionWithThePlayer, FromTheStagingRoomToASpawn) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(
      [](PrefStore& s) {
        Write(s, pref::CurrentLevelIndex, 4);  // Ship: the player is placed 4.5 s after the start
        Write(s, pref::NightMode, 0);
        Write(s, pref::CurrentClass, 4);  // Bulwark: 130 health, shield and thermal vision
      },
      LocalPlayer::Real);
  auto& keys = solo.world->Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>());
  Manager& m = *solo.manager();
  Player* player = solo.player();
  ASSERT_NE(player, nullptr) << "the mission scene made no player";
  GameObject& body = player->gameObject();
  DetectObstruction& zone = *m.detectPlayerStartRoom;

  // It starts by itself: registration, class, map choice.
  peers.Step(2);
  EXPECT_EQ(m.player.get(), player);
  EXPECT_EQ(player->health, 130);
  EXPECT_EQ(m.Ability1->image->sprite, m.RiotShield);
  EXPECT_EQ(m.Ability2->image->sprite, m.ThermalVision);
  ASSERT_NE(player->audioManager.get(), nullptr);
  EXPECT_FALSE(player->audioManager->sounds.empty());
  ASSERT_NE(player->audioManager->mixerGroup, nullptr);
  EXPECT_EQ(player->audioManager->mixerGroup->name, "SFX");

  // The map of the stored keys loads; the player comes through it and waits in the room.
  ASSERT_TRUE(peers.StepUntil([&] { return static_cast<bool>(m.levelholder); }, 120));
  EXPECT_EQ(solo.world->scenes().active().name, "Ship");
  peers.Seconds(1);
  ASSERT_EQ(solo.player(), player) << "the player did not survive the map load";
  EXPECT_TRUE(player->audioManager) << "the scene's sounds did not survive the map load";
  EXPECT_FALSE(zone.Obstruction) << "the player starts inside the start zone";
  EXPECT_FALSE(m.starting);

  // Walking forward takes the body into the zone, and that starts the mission.
  keys.SetAxis(Axis::Vertical, 1.0f);
  ASSERT_TRUE(peers.StepUntil([&] { return m.gameStart; }, 300)) << "the walk never started the mission";
  EXPECT_TRUE(Inside(zone, body));
  keys.SetAxis(Axis::Vertical, 0.0f);
  EXPECT_FALSE(m.PlayerOnLevel);

  ASSERT_TRUE(peers.StepUntil([&] { return m.PlayerOnLevel; }, 5 * 60));
  EXPECT_FALSE(player->IsAction);
  bool onSpawn = false;
  for (const auto& s : solo.holder()->spawns)
    onSpawn |= Distance(s->transform().position() + Vec3::Up(), body.transform().position()) < 1e-3f;
  EXPECT_TRUE(onSpawn) << "placed at " << body.transform().position().x << ", " << body.transform().position().y << ", "
                       << body.transform().position().z;
}

}  // namespace
}  // namespace stackup::test
