// Co-op with the real local players: every peer makes its own avatar, the avatars show the
// owner's state to the others, a downed player is revived by a team-mate on another peer,
// and the host fails the mission when everyone is down — offline and on the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/equipment/GunScript.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

auto Choice(const std::string& name, int map = 0) {
  return [=](PrefStore& s) {
    Write(s, pref::CurrentLevelIndex, map);
    Write(s, pref::NightMode, 0);
    Write(s, pref::Name, name);
  };
}

// The copy of `owner`'s avatar on `peer`.
PlayerGFX* AvatarOf(const MissionPeer& peer, const MissionPeer& owner) {
  for (PlayerGFX* a : peer.avatars()) {
    const net::NetworkView* v = a->pv.get();
    if (v && v->ownerActor() == owner.net->localActor()) return a;
  }
  return nullptr;
}

bool EveryoneHasEveryAvatar(MissionPeers& peers) {
  for (auto& p : peers.peers) {
    if (p->avatars().size() != peers.peers.size()) return false;
    for (auto& o : peers.peers)
      if (!AvatarOf(*p, *o)) return false;
  }
  return true;
}

TEST(CoopOffline, TheOnlyPlayerGoingDownFailsTheMission) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Choice("Solo"), LocalPlayer::Real);
  Manager& m = *solo.manager();
  ASSERT_TRUE(peers.StepUntil([&] { return m.levelholder && solo.ownAvatar(); }, 300));
  PlayerGFX& avatar = *solo.ownAvatar();
  Player& player = *solo.player();
  ASSERT_EQ(solo.avatars().size(), 1u);
  EXPECT_EQ(avatar.player.get(), &player);
  EXPECT_EQ(player.playerGFX.get(), &avatar);

  player.health = 0;
  peers.Step(2);
  EXPECT_TRUE(player.Downed);
  EXPECT_TRUE(avatar.Downed);
  EXPECT_TRUE(m.GameEnd);
  EXPECT_FALSE(m.LevelComplete);
  // The report follows 2 s after the failure.
  EXPECT_FALSE(m.LevelFinishScreen->activeSelf());
  peers.Seconds(2.0f);
  EXPECT_TRUE(m.LevelFinishScreen->activeSelf());
}

TEST(CoopAvatar, TheOwnerDrivesItsOwnAndSeesTheOthersBodies) {
  MissionPeers peers;
  MissionPeer& ann = peers.AddOnline("Ann", Choice("Ann"), LocalPlayer::Real);
  MissionPeer& bob = peers.AddOnline("Bob", Choice("Bob"), LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }));
  peers.Seconds(1.1f);  // the names are written 1 s after creation
  for (MissionPeer* p : {&ann, &bob}) {
    MissionPeer& other = p == &ann ? bob : ann;
    PlayerGFX& own = *AvatarOf(*p, *p);
    PlayerGFX& seen = *AvatarOf(*p, other);
    SCOPED_TRACE(p == &ann ? "on Ann's peer" : "on Bob's peer");
    EXPECT_TRUE(own.IsMine());
    EXPECT_EQ(own.player.get(), p->player());
    EXPECT_EQ(p->player()->playerGFX.get(), &own);
    EXPECT_FALSE(own.nametag->activeSelf());
    EXPECT_FALSE(own.cc->enabled());
    EXPECT_EQ(own.Chest->transform().localScale(), Vec3{});
    EXPECT_FALSE(seen.IsMine());
    EXPECT_EQ(seen.player.get(), nullptr);
    EXPECT_TRUE(seen.nametag->activeSelf());
    EXPECT_TRUE(seen.cc->enabled());
    EXPECT_TRUE(seen.GFXMesh->activeSelf());
    EXPECT_EQ(seen.Name->text, p == &ann ? "Bob" : "Ann");
    EXPECT_EQ(seen.PlayerCollider->layer(), 27);
    EXPECT_FALSE(seen.ReviveCollider->activeSelf());
  }
}

TEST(CoopAvatar, ALateJoinerSeesTheWeaponInHandAndItsSound) {
  MissionPeers peers;
  MissionPeer& ann = peers.AddOnline("Ann", [](PrefStore& s) {
    Choice("Ann")(s);
    Write(s, pref::CurrentGun, 2);
    Write(s, pref::CurrentSecondaryGun, 5);
  }, LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return ann.ownAvatar() != nullptr; }));
  peers.Step(2);
  // Ann draws her pistol (fire every 0.4 s, gun sound 3), then her rifle, then the pistol again.
  ann.ownAvatar()->WeaponSwitch(false, 0.4f, 3);
  ann.ownAvatar()->WeaponSwitch(true, 0.1f, 7);
  ann.ownAvatar()->WeaponSwitch(false, 0.4f, 3);
  peers.Seconds(0.5f);
  MissionPeer& bob = peers.AddOnline("Bob", Choice("Bob"), LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }));
  peers.Step(2);

  PlayerGFX& seen = *AvatarOf(bob, ann);
  EXPECT_EQ(seen.primary, 2);
  EXPECT_EQ(seen.secondary, 5);
  EXPECT_FALSE(seen.onPrimary);
  EXPECT_EQ(seen.gunSoundIndex, 3);
  EXPECT_FLOAT_EQ(seen.fireRate, 0.4f);
  EXPECT_EQ(seen.currentMuzzle.get(), seen.MuzzlePosPistol.get());
  for (std::size_t i = 0; i < seen.CurrentWeapon.size(); ++i)
    EXPECT_EQ(seen.CurrentWeapon[i]->activeSelf(), i == 5) << "weapon model " << i;
  // The owner's own copy is not told: the calls went to the others.
  EXPECT_TRUE(ann.ownAvatar()->onPrimary);
}

// Two players in one room, the mission taken as started, Ann holding a gun her avatar watches.
class CoopShots : public ::testing::Test {
 protected:
  void SetUp() override {
    ann = &peers.AddOnline("Ann", Choice("Ann"), LocalPlayer::Real);
    bob = &peers.AddOnline("Bob", Choice("Bob"), LocalPlayer::Real);
    ASSERT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }));
    gun = &ann->world->CreateObject("Gun").AddComponent<GunScript>();
    ann->player()->currentGunScript = gun;
    own = AvatarOf(*ann, *ann);
    seen = AvatarOf(*bob, *ann);
    peers.Step(2);
  }
  void Start() {
    ann->manager()->GameStarted = true;
    bob->manager()->GameStarted = true;
  }
  // Ann pulls the trigger and holds it until Bob's copy shoots.
  void Fire() {
    gun->IsShooting = true;
    ASSERT_TRUE(peers.StepUntil([&] { return seen->IsShoot; }, 60));
  }

  MissionPeers peers;
  MissionPeer* ann = nullptr;
  MissionPeer* bob = nullptr;
  GunScript* gun = nullptr;
  PlayerGFX* own = nullptr;
  PlayerGFX* seen = nullptr;
};

TEST_F(CoopShots, NoneBeforeTheMissionStarts) {
  own->WeaponSwitch(true, 0.25f, 3);
  gun->IsShooting = true;
  peers.Seconds(1.0f);
  EXPECT_FALSE(seen->IsShoot) << "the trigger counts only once the mission runs";
  EXPECT_EQ(seen->shotsShown, 0);
  EXPECT_EQ(own->shotsShown, 0);
}

TEST_F(CoopShots, TheShotgunShowsEightPelletsOtherGunsOneAlongTheMuzzleWhileAiming) {
  Start();
  own->WeaponSwitch(true, 0.25f, 8);
  Fire();
  peers.Step();
  EXPECT_GT(seen->shotsShown, 0);
  EXPECT_EQ(seen->lastShotVisuals.size(), 8u);
  EXPECT_TRUE(own->lastShotVisuals.empty()) << "the owner sees its own gun, not the simulation";
  EXPECT_GT(own->shotsShown, 0);
  EXPECT_EQ(seen->GFXAnim->GetCurrentStateInfo(1).name(), "Shoot");

  gun->IsShooting = false;
  own->WeaponSwitch(true, 0.25f, 3);
  gun->Aiming = true;
  ASSERT_TRUE(peers.StepUntil([&] { return seen->IsAim && !seen->IsShoot && seen->gunSoundIndex == 3; }, 60));
  const int before = seen->shotsShown;
  Fire();
  ASSERT_TRUE(peers.StepUntil([&] { return seen->shotsShown > before; }, 60));
  ASSERT_EQ(seen->lastShotVisuals.size(), 1u);
  const Quat muzzle = seen->currentMuzzle->transform().rotation();
  EXPECT_LT(Quat::Angle(seen->lastShotVisuals[0], muzzle), 1e-3f) << "aimed shots fly straight";
}

TEST_F(CoopShots, NoneWhileReloadingForOneSecondNorWhileDowned) {
  Start();
  own->WeaponSwitch(true, 0.1f, 3);
  Fire();
  own->Reload();
  ASSERT_TRUE(peers.StepUntil([&] { return seen->Reloading; }, 60));
  const int before = seen->shotsShown;
  peers.Step(59);
  EXPECT_TRUE(seen->Reloading);
  EXPECT_EQ(seen->shotsShown, before);
  peers.Step(2);
  EXPECT_FALSE(seen->Reloading) << "the reload lasts 1 s";
  peers.Seconds(0.5f);
  EXPECT_GT(seen->shotsShown, before) << "the trigger still held fires again after the reload";

  ann->player()->health = 0;
  ASSERT_TRUE(peers.StepUntil([&] { return seen->Downed; }, 60));
  const int downed = seen->shotsShown;
  peers.Seconds(1.0f);
  EXPECT_EQ(seen->shotsShown, downed);
}

TEST_F(CoopShots, AnOrderMarkerShowsForThreeSecondsAndAnUnknownIndexKeepsTheWord) {
  Camera& cam = *bob->player()->cam;
  const Vec3 ahead = cam.transform().position() + 10.0f * cam.transform().forward();
  own->OpenNotificationUI(ahead, 2);
  ASSERT_TRUE(peers.StepUntil([&] { return seen->HasPing; }, 60));
  peers.Step();
  EXPECT_EQ(seen->NotificationUIText->text, "Follow");
  EXPECT_TRUE(seen->NotificationUI->gameObject().activeSelf());
  own->OpenNotificationUI(ahead, 6);
  peers.Seconds(0.5f);
  EXPECT_EQ(seen->NotificationUIText->text, "Follow");
  EXPECT_TRUE(seen->NotificationUI->gameObject().activeSelf());

  // Behind the camera it hides; far to the side it sticks to the screen's edge.
  seen->currentPingPos = cam.transform().position() - 10.0f * cam.transform().forward();
  peers.Step();
  EXPECT_FALSE(seen->NotificationUI->gameObject().activeSelf());
  seen->currentPingPos = cam.transform().position() + cam.transform().forward() + 100.0f * cam.transform().right();
  peers.Step();
  ASSERT_TRUE(seen->NotificationUI->gameObject().activeSelf());
  const float w = seen->NotificationUI->sizeDelta().x;
  EXPECT_FLOAT_EQ(seen->NotificationUI->anchoredPosition().x, static_cast<float>(cam.pixelWidth()) - w / 2);

  // 3 s after the last order the marker goes.
  peers.Seconds(2.4f);
  EXPECT_TRUE(seen->HasPing);
  peers.Seconds(0.2f);
  EXPECT_FALSE(seen->HasPing);
}

}  // namespace
}  // namespace stackup::test
