// An offline "Food Court" mission with the real player and its default loadout: it walks into
// the start zone, and after the intro it aims the real gun at a hostile of the map and holds
// the trigger through the input layer until the hostile is down; the mission's kill counter
// and progress text follow.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/WeaponManager.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// The centre of the hostile's body hit box.
std::optional<Vec3> BodyCentre(const EnemyHealth& hostile) {
  for (Collider* c : hostile.gameObject().GetComponentsInChildren<Collider>())
    if (c->gameObject().CompareTag("EnemyCollider")) return c->bounds().center;
  return std::nullopt;
}

TEST(GunMission, TheDefaultLoadoutKillsAFoodCourtHostileAndTheMissionCountsIt) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(
      [](PrefStore& s) {
        Write(s, pref::CurrentLevelIndex, 0);  // Food Court
        Write(s, pref::NightMode, 0);
      },
      LocalPlayer::Real);
  World& world = *solo.world;
  Manager& m = *solo.manager();
  auto& keys = world.Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>());
  Player* player = solo.player();
  ASSERT_NE(player, nullptr);

  // Staging, start, intro, placement, and the gun comes out.
  ASSERT_TRUE(peers.StepUntil([&] { return static_cast<bool>(m.levelholder); }, 120));
  EXPECT_EQ(world.scenes().active().name, "Food Court");
  keys.SetAxis(Axis::Vertical, 1.0f);
  ASSERT_TRUE(peers.StepUntil([&] { return m.gameStart; }, 300));
  keys.SetAxis(Axis::Vertical, 0.0f);
  ASSERT_TRUE(peers.StepUntil([&] { return m.PlayerOnLevel; }, 10 * 60));
  ASSERT_TRUE(
      peers.StepUntil([&] { return player->currentGunScript && player->currentGunScript->Activated(); }, 3 * 60));
  peers.Seconds(1.0f);  // the draw
  GunScript& gun = *player->currentGunScript;
  EXPECT_EQ(&gun.gameObject(), player->wep->Weapons.at(0).get()) << "the stored primary is in hand";
  const int killedBefore = m.EnemiesKilled;
  ASSERT_GT(m.EnemiesKilledNeeded, 0);

  // Stand 3 m from a hostile that can be seen from there and face its body.
  PhysicsWorld& physics = *world.Get<PhysicsWorld>();
  const float eyeAbove = player->cam->transform().position().y - player->transform().position().y;
  EnemyHealth* target = nullptr;
  Vec3 aimAt;
  for (EnemyHealth* h : world.FindObjectsOfType<EnemyHealth>()) {
    const std::optional<Vec3> centre = BodyCentre(*h);
    if (!centre || h->Health <= 0) continue;
    const Vec3 feet = h->transform().position();
    for (const Vec3& side : {Vec3::Forward(), Vec3::Back(), Vec3::Left(), Vec3::Right()}) {
      const Vec3 stand = feet + 3.0f * side + Vec3{0, 1.0f, 0};
      if (!physics
               .OverlapBox(stand, {0.35f, 0.9f, 0.35f}, Quat::Identity(),
                           world.layers().GetMask({"Wall", "Door", "Props", "Glass"}))
               .empty())
        continue;
      const Vec3 eye = stand + Vec3{0, eyeAbove, 0};
      const auto seen = physics.Linecast(eye, *centre, gun.enemylayer);
      if (!seen || seen->collider->gameObject().GetComponentInParent<EnemyHealth>() != h) continue;
      target = h;
      aimAt = *centre;
      player->transform().SetPosition(stand);
      break;
    }
    if (target) break;
  }
  ASSERT_NE(target, nullptr) << "no hostile of the map can be seen from 3 m";
  // The player turns to the body (and keeps it in view while firing, as a player would).
  auto track = [&] {
    const std::optional<Vec3> centre = BodyCentre(*target);
    if (centre) aimAt = *centre;
    const Vec3 from = player->cam->transform().position();
    const Vec3 flat{aimAt.x - from.x, 0, aimAt.z - from.z};
    const float yaw = std::atan2(flat.x, flat.z) * mathf::kRad2Deg;
    const float pitch = std::atan2(from.y - aimAt.y, flat.Magnitude()) * mathf::kRad2Deg;
    player->rbfps->mouseLook.m_CharTargetRot = Quat::Euler(0, yaw, 0);
    player->rbfps->mouseLook.m_CameraTargetRot = Quat::Euler(pitch, 0, 0);
  };
  for (int i = 0; i < 20; ++i) {
    track();
    peers.Step();
  }
  const Vec3 toTarget = (aimAt - player->cam->transform().position()).Normalized();
  ASSERT_GT(Dot(player->cam->transform().forward(), toTarget), std::cos(2.0f * mathf::kDeg2Rad))
      << "not facing the hostile";

  // Aim down the sights, then hold the trigger until it is down.
  keys.PressButton(Button::Fire2, world.time().timeAsDouble(), 0.05);
  for (int i = 0; i < 30; ++i) {
    track();
    peers.Step();
  }
  ASSERT_TRUE(gun.Aiming);
  const float rounds = gun.currentammo;
  keys.SetButton(Button::Fire1, true);
  ASSERT_TRUE(peers.StepUntil(
      [&] {
        track();
        return target->Health <= 0;
      },
      3 * 60))
      << "health left " << target->Health;
  keys.SetButton(Button::Fire1, false);
  EXPECT_LT(gun.currentammo, rounds);
  peers.Step(2);
  EXPECT_EQ(m.EnemiesKilled, killedBefore + 1);
  EXPECT_NE(m.ProgressBar->text.find("Hostiles Neutralized " + std::to_string(killedBefore + 1) + "/" +
                                     std::to_string(m.EnemiesKilledNeeded)),
            std::string::npos)
      << m.ProgressBar->text;
}

}  // namespace
}  // namespace stackup::test
