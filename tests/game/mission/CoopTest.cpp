// Co-op with the real local players: every peer makes its own avatar, the avatars show the
// owner's state to the others, a downed player is revived by a team-mate on another peer,
// and the host fails the mission when everyone is down — offline and on the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "content/src/GameLayers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/equipment/GunScript.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/RoomConnector.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "game/player/PlayerHolder.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

auto Choice(const std::string& name, int map = 0) {
  // The returned function captures name and map by value, so it stays usable after the arguments
  // of Choice are gone.
  return [=](PrefStore& s) {
    Write(s, pref::CurrentLevelIndex, map);
    Write(s, pref::NightMode, 0);
    Write(s, pref::Name, name);
  };
}

// The copy of `owner`'s avatar on `peer`.
PlayerGFX* AvatarOf(const MissionPeer& peer, const MissionPeer& owner) {
  // Each peer has its own copy of an avatar, and the owner's actor number is what links the
  // copies. An avatar without a view is passed over. The result is null until the copy has
  // arrived, so callers wait for EveryoneHasEveryAvatar before they dereference it.
  for (PlayerGFX* a : peer.avatars()) {
    const net::NetworkView* v = a->pv.get();
    if (v && v->ownerActor() == owner.net->localActor()) return a;
  }
  return nullptr;
}

bool EveryoneHasEveryAvatar(MissionPeers& peers) {
  for (auto& p : peers.peers) {
    // The count is checked as well as the owners, so a surplus avatar fails: three avatars in a
    // room of two are wrong even when both players are represented.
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
  // The level holder and the avatar turn up some frames after the peer is added, so the references
  // below may be taken only after this wait.
  ASSERT_TRUE(peers.StepUntil([&] { return m.levelholder && solo.ownAvatar(); }, 300));
  PlayerGFX& avatar = *solo.ownAvatar();
  Player& player = *solo.player();
  ASSERT_EQ(solo.avatars().size(), 1u);
  EXPECT_EQ(avatar.player.get(), &player);
  EXPECT_EQ(player.playerGFX.get(), &avatar);

  // Only the health is set by hand. The player's Downed, the avatar's Downed and the end of the
  // mission must all follow from it within two frames.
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
    // On its owner's peer the avatar has its name tag and capsule off and its chest scaled to
    // zero. The copy on the other peer has tag, capsule and mesh on and no Player behind it, since
    // a Player belongs to its owner's peer alone.
    EXPECT_FALSE(own.nametag->activeSelf());
    EXPECT_FALSE(own.cc->enabled());
    EXPECT_EQ(own.Chest->transform().localScale(), Vec3{});
    EXPECT_FALSE(seen.IsMine());
    EXPECT_EQ(seen.player.get(), nullptr);
    EXPECT_TRUE(seen.nametag->activeSelf());
    EXPECT_TRUE(seen.cc->enabled());
    EXPECT_TRUE(seen.GFXMesh->activeSelf());
    EXPECT_EQ(seen.Name->text, p == &ann ? "Bob" : "Ann");
    // 27 is the layer of a standing body; the revive test below expects 28 while the player is
    // down and 27 again afterwards.
    EXPECT_EQ(seen.PlayerCollider->layer(), 27);
    EXPECT_FALSE(seen.ReviveCollider->activeSelf());
    // Nobody standing is anybody's to revive, not even on the frame the bodies appear.
    EXPECT_FALSE(p->player()->detectRevive->Obstruction);
    EXPECT_TRUE(p->player()->detectRevive->Object.empty());
    // The rope holder hangs under the persistent root, on every copy.
    EXPECT_EQ(own.playerHolder->transform().parent(), &p->manager()->GlobalParent->transform());
    EXPECT_EQ(seen.playerHolder->transform().parent(), &p->manager()->GlobalParent->transform());
  }
}

TEST(CoopAvatar, ALateJoinerSeesTheWeaponInHandAndItsSound) {
  MissionPeers peers;
  MissionPeer& ann = peers.AddOnline("Ann", [](PrefStore& s) {
    Choice("Ann")(s);
    // These two gun numbers come back below as primary and secondary on Bob's copy, so they have
    // to travel with the avatar.
    Write(s, pref::CurrentGun, 2);
    Write(s, pref::CurrentSecondaryGun, 5);
  }, LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return ann.ownAvatar() != nullptr; }));
  peers.Step(2);
  // Ann draws her pistol (fire every 0.4 s, gun sound 3), then her rifle, then the pistol again.
  ann.ownAvatar()->WeaponSwitch(false, 0.4f, 3);
  // Bob is not in the room for these calls and must get their outcome when he joins. The last call
  // counts: pistol, 0.4 s and sound 3. If his copy had the rifle's 0.1 s and sound 7, the final
  // switch would have been lost.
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
  // CurrentWeapon is indexed by gun number, and only number 5 may be shown. The loop also catches
  // a rifle model, number 2, left on after the switch.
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
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use own and
    // seen without null checks.
    ASSERT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }));
    // A bare GunScript in Ann's world is enough: the tests set its flags by hand, and it becomes
    // the gun in use through currentGunScript.
    gun = &ann->world->CreateObject("Gun").AddComponent<GunScript>();
    ann->player()->currentGunScript = gun;
    // Both pointers are copies of Ann's avatar, own on her peer and seen on Bob's. The tests act
    // through own and check what arrives at seen.
    own = AvatarOf(*ann, *ann);
    seen = AvatarOf(*bob, *ann);
    peers.Step(2);
  }
  void Start() {
    // Each peer's Manager has its own GameStarted, so it is set on both instead of waiting for a
    // real start.
    ann->manager()->GameStarted = true;
    bob->manager()->GameStarted = true;
  }
  // Ann pulls the trigger and holds it until Bob's copy shoots.
  void Fire() {
    // The trigger stays held after Fire returns, so a test that needs a pause must clear it. A
    // failed ASSERT here leaves only Fire; the calling test carries on.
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
  // The trigger is then held for 1 s, four times the 0.25 s between shots, so a count of zero
  // cannot come from the fire rate.
  own->WeaponSwitch(true, 0.25f, 3);
  gun->IsShooting = true;
  peers.Seconds(1.0f);
  EXPECT_FALSE(own->IsShoot) << "nothing is sent before the start";
  EXPECT_FALSE(seen->IsShoot) << "the trigger counts only once the mission runs";
  EXPECT_EQ(seen->shotsShown, 0);
  EXPECT_EQ(own->shotsShown, 0);
}

TEST_F(CoopShots, TheShotgunShowsEightPelletsOtherGunsOneAlongTheMuzzleWhileAiming) {
  Start();
  // The last argument tells the avatar which gun to show: with 8 a shot has eight pellets, with 3
  // just one. The other arguments are the same in both switches.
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
  // Aim, trigger release and the new gun all have to reach Bob's copy before the count is taken.
  // Otherwise a late shotgun blast could pass for the next gun's shot.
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
  // At 60 frames a second, 59 steps stay just under the 1 s reload, and the two steps further down
  // go past it.
  peers.Step(59);
  EXPECT_TRUE(seen->Reloading);
  EXPECT_EQ(seen->shotsShown, before);
  peers.Step(2);
  EXPECT_FALSE(seen->Reloading) << "the reload lasts 1 s";
  peers.Seconds(0.5f);
  EXPECT_GT(seen->shotsShown, before) << "the trigger still held fires again after the reload";

  // The trigger is still held and the gun fires every 0.1 s, so a count that stands still for a
  // full second can only be due to Ann being down.
  ann->player()->health = 0;
  ASSERT_TRUE(peers.StepUntil([&] { return seen->Downed; }, 60));
  const int downed = seen->shotsShown;
  peers.Seconds(1.0f);
  EXPECT_EQ(seen->shotsShown, downed);
}

TEST_F(CoopShots, AnOrderMarkerShowsForThreeSecondsAndAnUnknownIndexKeepsTheWord) {
  Camera& cam = *bob->player()->cam;
  // The point is taken from Bob's camera, because it is on Bob's peer that the marker of seen is
  // drawn and checked.
  const Vec3 ahead = cam.transform().position() + 10.0f * cam.transform().forward();
  own->OpenNotificationUI(ahead, 2);
  ASSERT_TRUE(peers.StepUntil([&] { return seen->HasPing; }, 60));
  peers.Step();
  EXPECT_EQ(seen->NotificationUIText->text, "Follow");
  EXPECT_TRUE(seen->NotificationUI->gameObject().activeSelf());
  EXPECT_EQ(seen->NotificationUI->transform().parent(), bob->manager()->ProgressBar->transform().parent())
      << "the marker sits on the HUD";
  // Index 6 has no word of its own. The marker stays up with the old text, and its three seconds
  // start again from this order.
  own->OpenNotificationUI(ahead, 6);
  peers.Seconds(0.5f);
  EXPECT_EQ(seen->NotificationUIText->text, "Follow");
  EXPECT_TRUE(seen->NotificationUI->gameObject().activeSelf());

  // Behind the camera it hides; far to the side it sticks to the screen's edge.
  seen->currentPingPos = cam.transform().position() - 10.0f * cam.transform().forward();
  peers.Step();
  EXPECT_FALSE(seen->NotificationUI->gameObject().activeSelf());
  // One unit ahead and 100 to the right: the point is in front of the camera, so the marker must
  // not hide, but far outside the view.
  seen->currentPingPos = cam.transform().position() + cam.transform().forward() + 100.0f * cam.transform().right();
  peers.Step();
  ASSERT_TRUE(seen->NotificationUI->gameObject().activeSelf());
  const float w = seen->NotificationUI->sizeDelta().x;
  // The position is that of the marker's centre, so it stops half a width short of the edge and
  // stays whole on the screen. In a view 1000 pixels wide, a marker of 100 would stop at x = 950.
  EXPECT_FLOAT_EQ(seen->NotificationUI->anchoredPosition().x, static_cast<float>(cam.pixelWidth()) - w / 2);

  // 3 s after the last order the marker goes.
  peers.Seconds(2.4f);
  // Since the second order 0.5 s, two steps and 2.4 s have passed, about 2.93 s, which is just
  // under the limit; the next 0.2 s goes past it.
  EXPECT_TRUE(seen->HasPing);
  peers.Seconds(0.2f);
  EXPECT_FALSE(seen->HasPing);
}

TEST_F(CoopShots, TheBodyFollowsItsOwnerAndAKickThrowsTheDoorInFrontOnEveryPeerWithOneBang) {
  // State synchronisation carries the owner's position to the others.
  Player& p = *ann->player();
  // The copy has to catch up before the doors are placed, because each door is put in front of
  // that peer's own copy of Ann.
  ASSERT_TRUE(peers.StepUntil([&] { return Distance(seen->transform().position(), p.transform().position()) < 0.01f; }, 120));
  // ... and the animator's parameters: a lean to the right shows on the other peer's copy.
  p.lean_right = true;
  peers.Seconds(1.0f);
  const float lean = own->GFXAnim->GetFloat("lean");
  EXPECT_GT(lean, 0.9f);
  // After a second of leaning the value has nearly settled, so the two copies can be compared
  // within 0.05 in spite of the delay between the peers.
  EXPECT_NEAR(seen->GFXAnim->GetFloat("lean"), lean, 0.05f);
  p.lean_right = false;

  // A loose door 1 m in front of Ann's body, in each peer's own world.
  const Vec3 forward = own->transform().forward();
  std::vector<Rigidbody*> doors;
  for (MissionPeer* peer : {ann, bob}) {
    GameObject& door = peer->world->CreateObject("Door");
    door.SetLayer(GameLayerIndex("Door"));
    door.transform().SetPosition(AvatarOf(*peer, *ann)->transform().position() + forward);
    door.AddComponent<BoxCollider>(Vec3{}, Vec3{0.9f, 2.0f, 0.1f});
    Rigidbody& body = door.AddComponent<Rigidbody>();
    // With gravity the door would sink before the kick and lose part of the upward 5 m/s that is
    // measured below.
    body.SetUseGravity(false);
    doors.push_back(&body);
  }
  peers.Step();
  // Sounds played so far are forgotten on both peers, so the counts at the end belong to this one
  // kick.
  ann->world->Get<AudioSystem>()->ClearPlayed();
  bob->world->Get<AudioSystem>()->ClearPlayed();

  own->KickAnim();
  EXPECT_TRUE(own->Kicking);
  // No step lies between the call and these checks: on the owner's side the kick starts at once,
  // and the upper-body layer goes down with it.
  EXPECT_EQ(own->GFXAnim->GetLayerWeight(1), 0.0f);
  // The doors are measured as soon as both copies have reached the moment of the kick, before
  // anything else can change their speed.
  ASSERT_TRUE(peers.StepUntil([&] { return own->kickSoundPlayed && seen->kickSoundPlayed; }, 60));
  // The push: 20 m/s straight away from the kicker, 5 m/s up.
  for (Rigidbody* door : doors) {
    const Vec3 v = door->velocity();
    EXPECT_NEAR(v.y, 5.0f, 1e-3f);
    EXPECT_NEAR(Dot(Vec3{v.x, 0, v.z}, forward), 20.0f, 1e-2f);
  }
  peers.Seconds(1.0f);
  EXPECT_FALSE(own->Kicking);
  EXPECT_EQ(own->GFXAnim->GetLayerWeight(1), 1.0f) << "the upper body comes back after 1 s";
  for (MissionPeer* peer : {ann, bob}) {
    const AudioSystem& audio = *peer->world->Get<AudioSystem>();
    EXPECT_EQ(audio.CountPlayed("door_bang"), 1u) << "one bang per kick on every peer";
    EXPECT_EQ(audio.CountPlayed("kick_woosh"), 1u);
  }
}

TEST_F(CoopShots, EveryActionPlaysItsStateOnTheOtherPeers) {
  struct Case {
    const char* name;
    // A member pointer lets one loop send every action through own and look for its effect on
    // seen.
    void (PlayerGFX::*send)();
    // 0 is the base layer, which also holds Movement, and 1 is the upper body.
    int layer;
    const char* state;
  };
  const Case cases[] = {
      {"Vault", &PlayerGFX::Vault, 0, "vault"},
      {"Place", &PlayerGFX::Place, 1, "Place"},
      {"Detonate", &PlayerGFX::Detonate, 1, "Detonate"},
      {"Reload", &PlayerGFX::Reload, 1, "Reload"},
      {"ThrowAnimationGFX", &PlayerGFX::ThrowAnimationGFX, 1, "Throw"},
      {"KnifeAnimationGFX", &PlayerGFX::KnifeAnimationGFX, 1, "Knife"},
      {"ShootGrapple", &PlayerGFX::ShootGrapple, 1, "ShootGrapple"},
      {"OpenShield", &PlayerGFX::OpenShield, 1, "OpenShield"},
      {"RiotShieldClose", &PlayerGFX::RiotShieldClose, 1, "CloseShield"},
      {"GFXON", &PlayerGFX::GFXON, 1, "PhoneOpen"},
      {"GFXOFF", &PlayerGFX::GFXOFF, 1, "PhoneClosed"},
      {"WeaponSwitchAnim", &PlayerGFX::WeaponSwitchAnim, 1, "switchWeapon"},
  };
  for (const Case& c : cases) {
    // Both layers go back to their resting states, so each action starts from rest and not in the
    // middle of the one before.
    seen->GFXAnim->Play("Movement", 0, 0.0f);
    seen->GFXAnim->Play("Idle", 1, 0.0f);
    (own->*c.send)();
    peers.Step(2);
    const auto now = seen->GFXAnim->GetCurrentStateInfo(c.layer).name();
    // After two steps the animator may still be blending into the new state, which is then
    // reported as the next one, so either place counts.
    const auto next = seen->GFXAnim->GetNextStateInfo(c.layer).name();
    EXPECT_TRUE(now == c.state || next == c.state) << c.name << ": layer " << c.layer << " plays " << now;
  }
  // Vault was the first case. Twelve cases of two steps each make 24 frames, or 0.4 s, and the
  // vault is still running.
  EXPECT_EQ(seen->GFXAnim->GetLayerWeight(1), 0.0f) << "a vault lowers the upper body until it is done";

  // The loop checked OpenShield for its animation; the collider is switched on by this separate
  // call. RiotShieldClose does both jobs: it plays CloseShield and switches the collider off.
  own->RiotShieldOpen();
  peers.Step(2);
  EXPECT_TRUE(seen->RiotShieldCollider->activeSelf());
  own->RiotShieldClose();
  peers.Step(2);
  EXPECT_FALSE(seen->RiotShieldCollider->activeSelf());

  // The rope line, for the others only: from the hand to the wall point.
  const Vec3 wall{3, 4, 5};
  own->HookStart(wall);
  peers.Step(2);
  EXPECT_TRUE(seen->lineRend->enabled());
  EXPECT_FALSE(own->lineRend->enabled());
  // ASSERT, because reading points 0 and 1 below needs both to exist.
  ASSERT_EQ(seen->lineRend->positionCount(), 2);
  EXPECT_EQ(seen->lineRend->GetPosition(1), wall);
  EXPECT_EQ(seen->lineRend->GetPosition(0), seen->startpos->transform().position());
  own->HookEnd();
  peers.Step(2);
  EXPECT_FALSE(seen->lineRend->enabled());
}

// The host steps into the start zone (or four are present); every peer's player is placed.
bool StartAndPlace(MissionPeers& peers, bool stepIn = true, int maxFrames = 60 * 20) {
  // Every peer needs its level and all the avatars before anybody steps into the zone, so that the
  // start finds a complete room. Each of the two waits has its own limit of maxFrames, 20 s by
  // default, and running out of either returns false.
  if (!peers.StepUntil([&] {
        for (auto& p : peers.peers)
          if (!p->manager()->levelholder) return false;
        return EveryoneHasEveryAvatar(peers);
      }, maxFrames))
    return false;
  // The first peer added does the stepping. With stepIn false nobody moves, and the start depends
  // on four players being present.
  if (stepIn) peers[0].StepIntoStartZone();
  return peers.StepUntil([&] {
    for (auto& p : peers.peers)
      if (!p->manager()->PlayerOnLevel) return false;
    return true;
  }, maxFrames);
}

// `reviver`'s player stands just behind the downed `owner`'s body as `reviver` sees it, facing
// it, once that copy has caught up with where the owner lies.
void StandBeside(MissionPeers& peers, MissionPeer& reviver, const MissionPeer& owner) {
  // The place is read from the owner's own player, which is ahead of the reviver's copy. Without
  // the wait, the reviver could be put beside a spot the body has not reached yet.
  const Vec3 lies = owner.player()->transform().position();
  EXPECT_TRUE(peers.StepUntil([&] { return Distance(AvatarOf(reviver, owner)->transform().position(), lies) < 0.05f; }, 120))
      << "the body never reached the reviver's peer";
  Player& p = *reviver.player();
  const Vec3 body = AvatarOf(reviver, owner)->transform().position();
  Vec3 forward = p.transform().forward();
  // Without its height the direction is flat, so the reviver ends up level with the body and
  // exactly 0.9 away even when looking up or down. The reviver is not turned, only moved back
  // along its own view, which leaves the body in front.
  forward.y = 0;
  p.transform().SetPosition(body - 0.9f * forward.Normalized());
  // Speed left over from before the move would carry the reviver away from the body.
  if (p.rb) p.rb->SetVelocity(Vec3{});
}

// `who` goes down; true once every peer still in the room shows it.
bool Down(MissionPeers& peers, MissionPeer& who) {
  who.player()->health = 0;
  return peers.StepUntil([&] {
    for (auto& p : peers.peers) {
      // A peer that has left no longer hears about the others, so waiting for it would always run
      // into the limit.
      if (!p->net->inRoom()) continue;
      const PlayerGFX* a = AvatarOf(*p, who);
      if (!a || !a->Downed) return false;
    }
    return true;
  }, 120);
}

TEST(CoopRevive, ATeamMateOnAnotherPeerBringsTheDownedPlayerBack) {
  MissionPeers peers;
  MissionPeer& ann = peers.AddOnline("Ann", Choice("Ann"), LocalPlayer::Real);
  MissionPeer& bob = peers.AddOnline("Bob", Choice("Bob"), LocalPlayer::Real);
  ASSERT_TRUE(StartAndPlace(peers));

  ASSERT_TRUE(Down(peers, ann));
  EXPECT_TRUE(ann.player()->Downed);
  PlayerGFX& annSeen = *AvatarOf(bob, ann);
  PlayerGFX& annOwn = *AvatarOf(ann, ann);
  EXPECT_TRUE(annSeen.ReviveCollider->activeSelf()) << "team-mates find the body";
  EXPECT_FALSE(annOwn.ReviveCollider->activeSelf()) << "nobody revives themself";
  EXPECT_EQ(annSeen.PlayerCollider->layer(), 28);
  EXPECT_EQ(annOwn.PlayerCollider->layer(), 28);
  EXPECT_EQ(annSeen.GFXAnim->GetCurrentStateInfo(0).name(), "Downed");
  EXPECT_FALSE(ann.manager()->GameEnd) << "one of two is down: the mission goes on";

  StandBeside(peers, bob, ann);
  ASSERT_TRUE(peers.StepUntil([&] { return !ann.player()->Downed; }, 5 * 60)) << "Bob never revived Ann";
  // A revive leaves the player at 30 health, and Bob's Revives stands at 0 after it.
  EXPECT_EQ(ann.player()->health, 30);
  EXPECT_EQ(bob.player()->Revives, 0);
  // Ann's own player stands up first, and Bob's copy follows once the change has crossed the
  // network, so it gets a wait of its own.
  ASSERT_TRUE(peers.StepUntil([&] { return !annSeen.Downed; }, 60));
  EXPECT_FALSE(annOwn.Downed);
  EXPECT_FALSE(annSeen.ReviveCollider->activeSelf());
  EXPECT_EQ(annSeen.PlayerCollider->layer(), 27);
  // Gives the animator time to finish blending out of Downed before the state's name is read.
  peers.Seconds(0.4f);
  EXPECT_EQ(annSeen.GFXAnim->GetCurrentStateInfo(0).name(), "Movement");
  EXPECT_FALSE(ann.manager()->GameEnd);
  EXPECT_FALSE(bob.manager()->GameEnd);

  // Both down: the host fails the mission on every peer.
  ASSERT_TRUE(Down(peers, ann));
  ASSERT_TRUE(Down(peers, bob));
  ASSERT_TRUE(peers.StepUntil([&] { return ann.manager()->GameEnd && bob.manager()->GameEnd; }, 60));
  EXPECT_FALSE(ann.manager()->LevelComplete);
  EXPECT_FALSE(bob.manager()->LevelComplete);
}

TEST(CoopRevive, AfterTheHostLeavesTheNewHostFailsTheMissionWhenTheRestAreDown) {
  MissionPeers peers;
  // The order of joining matters: Ann comes first and is the host who leaves later.
  for (const char* n : {"Ann", "Bob", "Cy"}) peers.AddOnline(n, Choice(n), LocalPlayer::Real);
  ASSERT_TRUE(StartAndPlace(peers));
  // While Ann is in the room her standing avatar keeps the mission going.
  ASSERT_TRUE(Down(peers, peers[1]));
  EXPECT_FALSE(peers[1].manager()->GameEnd);

  peers[0].net->Disconnect();
  // The test does not depend on who takes over; it only needs one of the two to become host.
  ASSERT_TRUE(peers.StepUntil([&] { return peers[1].net->isHost() || peers[2].net->isHost(); }, 300));
  ASSERT_TRUE(peers.StepUntil([&] { return peers[1].avatars().size() == 2 && peers[2].avatars().size() == 2; }, 300))
      << "the leaver's avatar goes with them";
  int markers = 0;
  // Empty entries and objects already marked for destruction are passed over. Each remaining
  // avatar has one marker, so Bob's world should hold two.
  for (const auto& o : peers[1].world->objects())
    markers += o && o->name() == "NotificationUI" && !o->destroyRequested();
  EXPECT_EQ(markers, 2) << "and so does its marker on the HUD";
  // Bob is down but Cy still stands, so Ann's leaving must not end the mission. Only Cy's going
  // down completes the condition for the new host.
  EXPECT_FALSE(peers[1].manager()->GameEnd);
  ASSERT_TRUE(Down(peers, peers[2]));
  EXPECT_TRUE(peers.StepUntil([&] { return peers[1].manager()->GameEnd && peers[2].manager()->GameEnd; }, 120))
      << "the new host did not fail the mission";
  EXPECT_FALSE(peers[1].manager()->LevelComplete);
  EXPECT_FALSE(peers[2].manager()->LevelComplete);
}

// What one peer ended the four-player mission with.
struct PeerEnd {
  // The defaults are values a failed mission cannot end with, such as levelComplete true and
  // counts of -1, so a result that was never filled in does not pass the comparison.
  bool gameEnd = false;
  bool levelComplete = true;
  int kills = -1, bags = -1, money = -1;
  std::string missionComplete, rank, moneyText;
  bool operator==(const PeerEnd&) const = default;
};

// GoogleTest uses this operator to print the values when a comparison fails.
std::ostream& operator<<(std::ostream& os, const PeerEnd& e) {
  return os << "{end " << e.gameEnd << ", complete " << e.levelComplete << ", kills " << e.kills << ", bags " << e.bags
            << ", money " << e.money << ", '" << e.missionComplete << "', '" << e.rank << "', '" << e.moneyText << "'}";
}

auto RoomChoice(const std::string& name, const std::string& code) {
  return [=](PrefStore& s) {
    Choice(name)(s);
    // Quick play and offline are both turned off so that the room code is used. Every player gets
    // the same code and the same server setting, since they are to meet in one room.
    Write(s, pref::QuickPlay, 0);
    Write(s, pref::Offline, 0);
    Write(s, pref::Code, code);
    Write(s, pref::Server, 2);
  };
}

// Four players meet by room code through their scenes' connectors; the fourth starts the
// mission; one is downed and revived by another; then all four go down.
std::vector<PeerEnd> FourPlayerMission(const net::LinkConditions& link) {
  MissionPeers peers(23);
  // Set before the first peer is added, so connecting and joining already run over the poor link.
  peers.hub.SetConditions(link);
  const char* names[] = {"Ann", "Bob", "Cy", "Dee"};
  // Only three join at first, because the fourth would set off the start before the waiting state
  // can be checked.
  for (int i = 0; i < 3; ++i) {
    MissionPeer& p = peers.AddByConnector(RoomChoice(names[i], "23456"));
    EXPECT_TRUE(p.net->inRoom()) << names[i] << " found no room";
  }
  // Nobody steps into the zone: the fourth player's arrival starts the mission.
  EXPECT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }, 600));
  EXPECT_FALSE(peers[0].manager()->starting);
  // A body that appears next to a player, its own included, is nothing to revive.
  for (auto& p : peers.peers) EXPECT_TRUE(p->player()->detectRevive->Object.empty()) << "a standing body in a revive probe";
  MissionPeer& dee = peers.AddByConnector(RoomChoice(names[3], "23456"));
  EXPECT_TRUE(dee.net->inRoom());
  for (auto& p : peers.peers) {
    // Finding a room is not enough, since each player might be in a room of their own, so every id
    // is compared with the first peer's.
    EXPECT_EQ(p->net->room().roomId, peers[0].net->room().roomId) << "not all in one room";
    EXPECT_EQ(p->net->settings().gameVersion, "1.123456");
    EXPECT_EQ(p->net->settings().appId, "d25e659a-64cd-4c91-b65b-6db7aad308db");
  }
  EXPECT_TRUE(peers[0].net->isHost());
  if (!StartAndPlace(peers, false)) {
    // ASSERT cannot be used in a function that returns a value, so the failure is added by hand.
    // The empty result then stops the calling test at its size check.
    ADD_FAILURE() << "the mission did not start and place every player";
    return {};
  }
  for (auto& p : peers.peers) {
    bool onSpawn = false;
    // Any spawn will do, but it must be one from the player's own world. Players are placed one
    // unit above the spawn point, hence the added Up.
    for (const auto& spawn : p->holder()->spawns)
      onSpawn |= Distance(spawn->transform().position() + Vec3::Up(), p->player()->transform().position()) < 0.05f;
    EXPECT_TRUE(onSpawn) << "a player was not placed on a spawn of its own map";
  }

  for (auto& p : peers.peers)
    for (int i = 0; i < 4; ++i)
      if (p.get() != &peers[static_cast<std::size_t>(i)]) {
        // names[i] belongs to peers[i] because the peers were added in the order of that array. A
        // player's own copy is left out, which makes twelve pairs in all.
        EXPECT_EQ(AvatarOf(*p, peers[static_cast<std::size_t>(i)])->Name->text, names[i]);
      }

  EXPECT_TRUE(Down(peers, peers[1]));
  StandBeside(peers, peers[2], peers[1]);
  EXPECT_TRUE(peers.StepUntil([&] { return !peers[1].player()->Downed; }, 6 * 60)) << "Cy never revived Bob"
;
  EXPECT_EQ(peers[1].player()->health, 30);
  for (auto& p : peers.peers) EXPECT_FALSE(p->manager()->GameEnd);

  // Down waits until the whole room shows one player down before the next follows, so the last of
  // the four completes the failure.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Down(peers, peers[static_cast<std::size_t>(i)])) << names[i];
  EXPECT_TRUE(peers.StepUntil([&] {
    // The wait is for the report and not just for GameEnd, because the report comes 2 s after the
    // failure and its texts are read next.
    for (auto& p : peers.peers)
      if (!p->manager()->LevelFinishScreen->activeSelf()) return false;
    return true;
  }, 6 * 60)) << "the report did not come up everywhere";
  std::vector<PeerEnd> out;
  for (auto& p : peers.peers) {
    const Manager& m = *p->manager();
    // The values are positional and must stay in the order of PeerEnd's fields.
    out.push_back({m.GameEnd, m.LevelComplete, m.EnemiesKilled, m.BagsCollected, m.moneyEarned, m.Mission_Complete->text,
                   m.Rank->text, m.MoneyEarned->text});
  }
  return out;
}

class FourPlayers : public ::testing::TestWithParam<net::LinkConditions> {};

TEST_P(FourPlayers, MeetByCodeStartReviveAndFailTogether) {
  const std::vector<PeerEnd> ends = FourPlayerMission(GetParam());
  // An aborted mission returns no entries, and ends[0] is read just below.
  ASSERT_EQ(ends.size(), 4u);
  // The money text is taken from the first peer: its wording is left open, but it must not be
  // empty and has to be the same on all four.
  const PeerEnd failed{true, false, 0, 0, 0, "Mission Fail : 0 M", "F", ends[0].moneyText};
  EXPECT_FALSE(ends[0].moneyText.empty());
  for (const PeerEnd& e : ends) EXPECT_EQ(e, failed);
}

// The same mission has to end alike on a clean link and on a poor one. The test name depends only
// on whether there is loss, so a third set of conditions needs a new name here, as GoogleTest
// refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Coop, FourPlayers,
                         ::testing::Values(net::LinkConditions{}, net::LinkConditions{0.100, 0.100, 0.05}),
                         [](const auto& p) { return p.param.loss > 0 ? std::string("LossAndLatency") : std::string("Clean"); });

}  // namespace
}  // namespace stackup::test
