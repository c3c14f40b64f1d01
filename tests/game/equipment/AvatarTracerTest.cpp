// A tracer of another player's shot, shown by that player's avatar on this peer, knocks this
// peer's loose props by itself: nothing about it travels between the peers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/Props.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

PlayerGFX* AvatarOf(const MissionPeer& peer, const MissionPeer& owner) {
  for (PlayerGFX* a : peer.avatars())
    if (const net::NetworkView* v = a->pv.get(); v && v->ownerActor() == owner.net->localActor()) return a;
  return nullptr;
}

TEST(AvatarTracer, AnotherPlayersShotKnocksAPropOnThisPeer) {
  MissionPeers peers;
  auto choice = [](const char* name) {
    return [name](PrefStore& s) {
      Write(s, pref::CurrentLevelIndex, 0);
      Write(s, pref::NightMode, 0);
      Write(s, pref::Name, name);
    };
  };
  MissionPeer& ann = peers.AddOnline("Ann", choice("Ann"), LocalPlayer::Real);
  MissionPeer& bob = peers.AddOnline("Bob", choice("Bob"), LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return AvatarOf(bob, ann) && AvatarOf(ann, ann); }, 300));
  PlayerGFX& annOnBob = *AvatarOf(bob, ann);
  PlayerGFX& annOwn = *AvatarOf(ann, ann);
  ann.manager()->GameStarted = bob.manager()->GameStarted = true;
  annOwn.WeaponSwitch(true, 0.25f, 0);
  GunScript& gun = *ann.player()->currentGunScript;
  gun.Aiming = true;  // aimed shots fly straight along the muzzle
  peers.Step(10);
  ASSERT_EQ(annOnBob.gunSoundIndex, 0);

  // On Bob's peer only, a loose prop 2 m in front of Ann's muzzle, held still in the air.
  const Transform& muzzle = annOnBob.currentMuzzle->transform();
  GameObject& chair = bob.world->CreateObject("Chair");
  chair.transform().SetPositionAndRotation(muzzle.position() + 2.25f * muzzle.forward(), muzzle.rotation());
  chair.SetLayer(bob.world->layers().NameToLayer("Props"));
  chair.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 0.5f, 0.5f});
  Rigidbody& body = chair.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  chair.AddComponent<Props>();
  bob.world->Get<PhysicsWorld>()->SyncTransforms();
  const Vec3 forward = muzzle.forward();

  gun.IsShooting = true;  // Ann holds the trigger
  ASSERT_TRUE(peers.StepUntil([&] { return body.velocity().SqrMagnitude() > 1.0f; }, 60))
      << "no tracer of Ann's reached the prop on Bob's peer";
  gun.IsShooting = false;
  EXPECT_GT(annOnBob.shotsShown, 0);
  EXPECT_LT(Distance(body.velocity(), 5.0f * Vec3::Up() + 10.0f * forward), 1e-3f)
      << "flung by the tracer's look-ahead on this peer";
}

}  // namespace
}  // namespace stackup::test
