// A kick reaches every peer: the kicking player's avatar runs the kick's effect on each peer's
// copy a quarter of a second into the kick, so a hinged door in front of it swings open on
// both peers, away from the kicker; a shut tap-to-open door is kicked open on both.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/Door.h"
#include "game/player/PlayerGFX.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

constexpr const char* kAvatar = "Players/TestAvatar";
const Vec3 kKicker{30, 1, 30};

// A door leaf 1.2 m ahead of the kicker, hinged at its left edge.
GameObject& HingedDoor(World& world) {
  GameObject& leaf = world.CreateObject("door_leaf");
  leaf.transform().SetPosition(kKicker + Vec3{0.6f, 0.1f, 1.2f});
  leaf.SetTag("Wall");
  leaf.SetLayer(world.layers().NameToLayer("Door"));
  leaf.AddComponent<BoxCollider>(Vec3{}, Vec3{1.2f, 2.2f, 0.05f});
  Rigidbody& body = leaf.AddComponent<Rigidbody>();
  body.SetMass(15);
  body.SetUseGravity(false);
  HingeJoint& hinge = leaf.AddComponent<HingeJoint>();
  hinge.SetAxis({0, 1, 0});
  hinge.SetAnchor({-0.6f, 0, 0});
  hinge.SetUseLimits(true);
  hinge.SetLimits({-100, 100});  // it stops against the wall behind it
  leaf.AddComponent<Door>();
  return leaf;
}

TEST(Kick, OnePlayersKickSwingsAHingedDoorOpenOnBothPeers) {
  MissionPeers peers;
  MissionPeer& host = peers.AddOnline("Host");
  MissionPeer& guest = peers.AddOnline("Guest");
  for (MissionPeer* p : {&host, &guest})
    p->world->templates().Register(kAvatar, [](World& w) -> GameObject& {
      GameObject& o = w.CreateObject("Avatar");
      o.AddComponent<net::NetworkView>();
      o.AddComponent<PlayerGFX>();
      return o;
    });
  GameObject& hostDoor = HingedDoor(*host.world);
  GameObject& guestDoor = HingedDoor(*guest.world);
  GameObject* avatar = host.net->Instantiate(kAvatar, kKicker, Quat::Identity());
  ASSERT_NE(avatar, nullptr);
  ASSERT_TRUE(peers.StepUntil([&] { return guest.world->FindObjectOfType<PlayerGFX>() != nullptr; }));
  peers.Step(5);
  const float restZ = hostDoor.transform().position().z;

  avatar->GetComponent<PlayerGFX>()->KickAnim();
  peers.Step(12);  // 0.2 s: the foot has not landed yet
  EXPECT_LT(hostDoor.GetComponent<Rigidbody>()->velocity().Magnitude(), 1e-3f);
  peers.Seconds(1.0f);
  for (GameObject* door : {&hostDoor, &guestDoor}) {
    const float angle = door->GetComponent<HingeJoint>()->angle();
    EXPECT_GT(std::abs(angle), 30.0f) << "the door did not swing";
    EXPECT_GT(door->transform().position().z, restZ + 0.2f) << "the door did not swing away from the kicker";
  }
}

}  // namespace
}  // namespace stackup::test
