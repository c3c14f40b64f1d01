// Food Court offline with the real player, driven through the input layer: the mission
// starts, the player taps the coffee shop's door open, walks through into the hall, kicks the
// next door open, takes an intel bag, and the progress text counts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/equipment/BagIntel.h"
#include "game/equipment/Furniture.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

TEST(FoodCourtScenario, OpenADoorWalkThroughTakeABagAndSeeItCounted) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(
      [](PrefStore& s) {
        Write(s, pref::CurrentLevelIndex, 0);
        Write(s, pref::NightMode, 0);
      },
      LocalPlayer::Real);
  auto& keys = solo.world->Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>());
  Manager& m = *solo.manager();
  ASSERT_TRUE(peers.StepUntil([&] { return static_cast<bool>(m.levelholder); }, 120));
  Player& player = *solo.player();
  keys.SetAxis(Axis::Vertical, 1.0f);
  ASSERT_TRUE(peers.StepUntil([&] { return m.gameStart; }, 300));
  keys.SetAxis(Axis::Vertical, 0.0f);
  ASSERT_TRUE(peers.StepUntil([&] { return m.PlayerOnLevel; }, 60 * 60));
  peers.Seconds(0.5f);
  EXPECT_TRUE(player.HookPrefab && player.springObject) << "the rope's hook and anchor did not come through the map load";

  // In the coffee shop, facing the door into the hall (its leaf runs x -10 .. -8.8 at z -9).
  GameObject* doorObject = solo.world->Find("door_coffee_hall");
  ASSERT_NE(doorObject, nullptr);
  Furniture& door = *doorObject->GetComponent<Furniture>();
  ASSERT_FALSE(door.open);
  player.transform().SetPosition({-9.4f, 1.0f, -10.6f});
  player.rb->SetVelocity({});
  player.rbfps->ChangeRotation(Quat::Identity());
  peers.Seconds(0.5f);
  ASSERT_LT(player.transform().position().z, -9.5f) << "the shut door let the player through";

  // A tap on the door opens it; walking on takes the player into the hall.
  keys.SetKey(KeyCode::Mouse0, true);
  peers.Step();
  keys.SetKey(KeyCode::Mouse0, false);
  EXPECT_TRUE(door.open) << "the tap did not reach the door";
  peers.Seconds(0.8f);
  keys.SetAxis(Axis::Vertical, 1.0f);
  peers.Seconds(1.2f);
  keys.SetAxis(Axis::Vertical, 0.0f);
  EXPECT_GT(player.transform().position().z, -8.6f) << "the player did not get through the door";

  // Next door along, a kick (key C) swings the security office's door open.
  Furniture& security = *solo.world->Find("door_security_hall")->GetComponent<Furniture>();
  ASSERT_FALSE(security.open);
  player.transform().SetPosition({9.4f, 1.0f, -9.8f});
  player.rb->SetVelocity({});
  player.rbfps->ChangeRotation(Quat::Identity());
  peers.Seconds(0.5f);
  keys.SetKey(KeyCode::C, true);
  peers.Step();
  keys.SetKey(KeyCode::C, false);
  peers.Seconds(0.5f);
  EXPECT_TRUE(security.open) << "the kick did not open the door";

  // A bag the start left in the map: step up to it and walk into it.
  BagIntel* bag = nullptr;
  for (const auto& marker : solo.holder()->Bags)
    if (marker && !marker->gameObject().destroyRequested() && !bag) bag = marker->gameObject().GetComponent<BagIntel>();
  ASSERT_NE(bag, nullptr);
  // Bags lie by the walls: come at it from the side of the room's middle.
  const Vec3 at = bag->transform().position();
  const Vec3 inward = Vec3{-at.x, 0, -at.z}.Normalized();
  player.transform().SetPosition(at + inward * 1.5f + Vec3{0, 1.0f, 0});
  player.rb->SetVelocity({});
  player.rbfps->ChangeRotation(Quat::LookRotation(-inward, Vec3::Up()));
  peers.Seconds(0.3f);
  ASSERT_FALSE(bag->isTaken);
  const Ref<BagIntel> taken(bag);  // the bag goes once it is taken
  keys.SetAxis(Axis::Vertical, 1.0f);
  peers.Seconds(1.2f);
  keys.SetAxis(Axis::Vertical, 0.0f);
  EXPECT_EQ(m.BagsCollected, 1);
  EXPECT_EQ(taken.get(), nullptr) << "the taken bag is still in the map";
  ASSERT_NE(m.ProgressBar.get(), nullptr);
  EXPECT_NE(m.ProgressBar->text.find("Intel Collected 1/" + std::to_string(m.BagsNeeded)), std::string::npos)
      << m.ProgressBar->text;
}

}  // namespace
}  // namespace stackup::test
