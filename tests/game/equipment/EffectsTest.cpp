// The short-lived effects: timed removal with its fading reach (pooled, local and networked),
// surface impacts, pooled gun sounds, the weapon camera's follow, and the weapon switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PrefStore.h"
#include "game/equipment/DestroyIn.h"
#include "game/equipment/FollowRotation.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunSoundManager.h"
#include "game/equipment/GunTemplates.h"
#include "game/equipment/ImpactScript.h"
#include "game/equipment/WeaponManager.h"
#include "game/player/Player.h"
#include "game/shared/SimplePool.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/equipment/GunFixture.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// The construct scope stays open until the function returns, so the reach, `Timer` and
// `DeactivateInstead` are all set before it closes. `deactivate` picks how a life ends: false
// destroys the object, true only switches it off so it can be used again.
GameObject& Smoke(World& w, float timer, bool deactivate) {
  auto scope = w.Construct();
  GameObject& o = w.CreateObject("Smoke");
  o.AddComponent<AudioSource>().maxDistance = 40.0f;
  auto& d = o.AddComponent<DestroyIn>();
  d.Timer = timer;
  d.DeactivateInstead = deactivate;
  return o;
}

// The reach falls in a straight line with age: 64 of the 128 frames in 2 s leave half of 40, which
// is 20. After 63 more, at frame 127, the object must still exist, and the next frame ends it. `o`
// and `s` dangle from then on, so the last check goes through `ref`.
TEST_F(GunTest, DestroyInFadesTheSoundOverItsLifeThenDestroys) {
  GameObject& o = Smoke(world, 2.0f, false);
  Ref<GameObject> ref = &o;
  AudioSource& s = *o.GetComponent<AudioSource>();
  Frames64(64);
  EXPECT_NEAR(s.maxDistance, 20.0f, 1e-3f);
  Frames64(63);
  ASSERT_TRUE(ref);
  Frame();  // 2 s: destroyed at the end of the frame
  EXPECT_FALSE(ref);
}

// The first life leaves the reach near zero. Switching the object on must restore 40 at once,
// before any frame runs; otherwise the second life would fade from almost nothing. Half of the 1 s
// life (32 frames) then gives 20 again.
TEST_F(GunTest, APooledDestroyInStartsEveryLifeAtItsFirstReach) {
  GameObject& o = Smoke(world, 1.0f, true);
  AudioSource& s = *o.GetComponent<AudioSource>();
  Frames64(64);
  EXPECT_FALSE(o.activeSelf()) << "back to the pool, not destroyed";
  EXPECT_LT(s.maxDistance, 1.0f);
  o.SetActive(true);
  EXPECT_EQ(s.maxDistance, 40.0f);
  Frames64(32);
  EXPECT_NEAR(s.maxDistance, 20.0f, 1e-3f);
}

// The sound is found again only when the object's components change: one given to a pooled
// effect between two lives fades in the next.
TEST_F(GunTest, APooledDestroyInFindsASoundAddedBetweenLives) {
  GameObject* flash = nullptr;
  DestroyIn* life = nullptr;
  {
    // This block closes the construct scope before the first frame is stepped, which is why the
    // pointers are declared outside it.
    auto scope = world.Construct();
    flash = &world.CreateObject("Flash");
    life = &flash->AddComponent<DestroyIn>();
    life->Timer = 1.0f;
    life->DeactivateInstead = true;
  }
  GameObject& o = *flash;
  DestroyIn& d = *life;
  Frames64(64);
  ASSERT_FALSE(o.activeSelf());
  EXPECT_EQ(d.sound.get(), nullptr);
  // Added while the object is switched off, with its reach set before the next activation, because
  // that activation is when the component looks the sound up and starts fading from 40.
  AudioSource& s = o.AddComponent<AudioSource>();
  s.maxDistance = 40.0f;
  o.SetActive(true);
  EXPECT_EQ(d.sound.get(), &s);
  Frames64(32);
  EXPECT_NEAR(s.maxDistance, 20.0f, 1e-3f);
}

TEST(DestroyInNetworked, OnlyTheOwnerRemovesItAndEveryCopyGoes) {
  MissionPeers peers;
  MissionPeer& host = peers.AddOnline("host");
  MissionPeer& guest = peers.AddOnline("guest");
  // Both peers register the template under the same name, since the guest's instantiate also has
  // to build a copy on the host.
  for (MissionPeer* p : {&host, &guest})
    p->world->templates().Register("Test/Smoke", [](World& w) -> GameObject& {
      GameObject& o = Smoke(w, 1.0f, false);
      o.AddComponent<net::NetworkView>();
      return o;
    });
  GameObject* mine = guest.net->Instantiate("Test/Smoke", {}, Quat::Identity());
  ASSERT_NE(mine, nullptr);
  peers.Step(5);
  auto copies = [](MissionPeer& p) {
    int n = 0;
    // Counts by name, so a `DestroyIn` on some other object does not disturb the result.
    for (DestroyIn* d : p.world->FindObjectsOfType<DestroyIn>()) n += d->gameObject().name() == "Smoke" ? 1 : 0;
    return n;
  };
  ASSERT_EQ(copies(host), 1) << "the host has the guest's copy";
  // Cleared here so that the log check at the end covers only the time in which the copies expire.
  host.world->log().Clear();
  // The 1 s life plus a margin for the guest's destroy to reach the host. The host's copy carries
  // the same timer, so this also spans the moment when a copy that ignored ownership would act on
  // its own.
  peers.Seconds(1.2f);
  EXPECT_EQ(copies(guest), 0);
  EXPECT_EQ(copies(host), 0) << "the owner's destroy took the host's copy";
  EXPECT_FALSE(host.world->log().Contains("owner")) << "the host did not try to remove what it does not own";
}

TEST_F(GunTest, AnImpactPlaysOneOfItsSoundsAndGoesBackToThePool) {
  GameObject* impact = SimplePool::GiveObj(world, 2);
  ASSERT_NE(impact, nullptr);
  ImpactScript& script = *impact->GetComponent<ImpactScript>();
  impact->SetActive(true);
  AudioSource& source = *script.audioSource;
  EXPECT_TRUE(source.isPlaying());
  // Which clip plays is not fixed, so the test asks only that it is one of the impact's own.
  EXPECT_NE(std::find(script.impactSounds.begin(), script.impactSounds.end(), source.clip), script.impactSounds.end());
  const int frames = static_cast<int>(script.despawnTimer * 64.0f);  // 6 s: 384 frames
  Frames64(frames - 1);
  EXPECT_TRUE(impact->activeSelf());
  Frame();
  EXPECT_FALSE(impact->activeSelf());
  // Going back means more than being switched off: the impact is also a child of the pool object
  // again.
  EXPECT_EQ(impact->transform().parent(), &pool->transform());
}

// One emitter is used for three lives, because the reach is state that outlasts a life. The index
// is set before each activation, which is when the clip is chosen.
TEST_F(GunTest, GunSoundIndexTwoAloneSetsTheReachAndItStaysWithTheEmitter) {
  GameObject* emitter = SimplePool::GiveObj(world, 0);
  GunSoundManager& sound = *emitter->GetComponent<GunSoundManager>();
  AudioSource& source = *sound.source;
  const float reach = source.maxDistance;
  sound.soundIndex = 0;
  emitter->SetActive(true);
  EXPECT_EQ(source.clip, sound.AllSounds[0]);
  EXPECT_EQ(source.maxDistance, reach);
  Frames64(64);
  ASSERT_FALSE(emitter->activeSelf()) << "back after a second";
  sound.soundIndex = 2;
  emitter->SetActive(true);
  EXPECT_EQ(source.clip, sound.AllSounds[2]);
  EXPECT_EQ(source.maxDistance, 20.0f);
  Frames64(64);
  sound.soundIndex = 1;
  emitter->SetActive(true);
  EXPECT_EQ(source.maxDistance, 20.0f) << "no other index sets it back";
}

TEST_F(GunTest, TheWeaponCameraBlendsToTheBoneOverTheFirstSecondOnly) {
  Ready(kRifle);
  FollowRotation& follow = *world.FindObjectOfType<FollowRotation>();
  ASSERT_EQ(follow.FollowCams.size(), table.guns.size());
  ASSERT_EQ(follow.followObject.get(), follow.FollowCams[kRifle].get());
  GameObject& bone = *follow.followObject;
  // Ready() stepped 65 frames: more than a second, so the holder now copies the bone.
  bone.transform().SetLocalRotation(Quat::Euler(0, 30, 0));
  // One frame is enough for a plain copy; a blend still under way would leave part of the 30
  // degree turn.
  Frame();
  EXPECT_LT(Quat::Angle(follow.transform().localRotation(), bone.transform().localRotation()), 1e-3f);
}

TEST_F(GunTest, SwitchingDrawsTheStoredSecondaryAndEachGunKeepsItsRounds) {
  prefs->SetInt("CurrentSecondaryGun", 13);
  GunScript& rifle = Ready(kRifle);
  // A recognisable count, checked again once the rifle is back in hand.
  rifle.currentammo = 11;
  TapKey(KeyCode::F);
  // The switch comes 0.2 s later, the gun back 0.3 + 0.5 s after the key, then its draw.
  Frames64(64 + 40);
  // `gun()` is asked again because the current gun has changed; `rifle` still refers to the first
  // one, which is switched off but not destroyed.
  GunScript& pistol = gun();
  ASSERT_NE(&pistol, &rifle);
  EXPECT_EQ(&pistol.gameObject(), player->wep->Weapons[13].get());
  EXPECT_TRUE(player->wep->OnPistol);
  EXPECT_FALSE(rifle.gameObject().activeSelf());
  EXPECT_TRUE(pistol.gameObject().activeSelf());
  EXPECT_TRUE(pistol.Activated());
  Fire1(true);
  Frame();
  Fire1(false);
  EXPECT_EQ(pistol.currentammo, pistol.MagazineSize - 1) << "the pistol fires once it is out";

  // A frame with the trigger released passes between the shot and the next switch.
  Frame();
  TapKey(KeyCode::F);
  Frames64(64 + 40);
  EXPECT_EQ(&gun(), &rifle);
  EXPECT_EQ(rifle.currentammo, 11);
  EXPECT_EQ(pistol.currentammo, pistol.MagazineSize - 1);
}

// Two ways a stored number can be unusable: 3 is a real gun but in the other slot, so the
// secondary falls back to 12, while 40 names no primary, so that slot falls back to 0 and the log
// names the key with its bad value.
TEST_F(GunTest, AStoredGunOfTheWrongSlotFallsBackToTheSlotsFirst) {
  prefs->SetInt("CurrentSecondaryGun", 3);  // a primary
  Ready(kRifle);
  EXPECT_EQ(player->wep->StoredGun(true), 12);
  prefs->SetInt("CurrentGun", 40);
  EXPECT_EQ(player->wep->StoredGun(false), 0);
  EXPECT_TRUE(world.log().Contains("CurrentGun 40"));
}

}  // namespace
}  // namespace stackup::test

namespace stackup::test {
namespace {

// The same fallback, reached through the player's normal start instead of a direct `StoredGun`
// call: the stored 30 ends with gun 0 in hand and a log entry.
TEST_F(GunTest, AStoredPrimaryThatIsNoPrimaryStartsThePlayerWithTheFirstGun) {
  GunScript& g = Ready(kBoltSniper + 20);  // no such gun
  EXPECT_EQ(&g.gameObject(), player->wep->Weapons[0].get());
  EXPECT_TRUE(world.log().Contains("CurrentGun 30"));
}

}  // namespace
}  // namespace stackup::test
