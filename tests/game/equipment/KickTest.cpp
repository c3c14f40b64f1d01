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
#include "game/equipment/Furniture.h"
#include "game/equipment/Props.h"
#include "game/player/KickForce.h"
#include "tests/game/equipment/PropsScene.h"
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

// What the effect does on one peer: a chair is woken and flung away (level 20 m/s, up 5 m/s),
// a shut door of the map is kicked open, the kicker's own body is left alone, and only the
// first struck body bangs.
class KickEffect : public PropsScene {};

TEST_F(KickEffect, FlingsLoosePropsAwayAndKicksShutDoorsOpen) {
  Floor();
  MapDoor door;
  door.name = "door";
  door.kind = "opencloseDoor";
  door.hinge = {-0.6f, 0, 1.0f};
  door.size = {1.2f, 2.2f, 0.05f};
  map.doors.push_back(door);
  MapProp chair;
  chair.kind = "Props";
  chair.name = "chair";
  chair.position = {0.8f, 0.45f, 0.6f};
  chair.size = {0.45f, 0.9f, 0.45f};
  chair.mass = 4;
  chair.layerIndex = world.layers().NameToLayer("Props");
  map.props.push_back(chair);
  BuildMap();
  GameObject& kicker = world.CreateObject("kicker");
  kicker.SetTag("Player");
  kicker.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 2, 0.5f});
  Frames(2);
  int bangs = 0;
  KickForceInput in;
  in.position = {0, 1, 0};
  in.forward = {0, 0, 1};
  in.layerMask = world.layers().GetMask({"Wall", "Floor", "Door", "Props"});
  in.firstBody = [&] { ++bangs; };
  EXPECT_EQ(ApplyKickForce(world, in), 1);
  EXPECT_EQ(bangs, 1);
  Rigidbody& body = *world.Find("chair")->GetComponent<Rigidbody>();
  EXPECT_FALSE(body.isKinematic());
  const Vec3 v = body.velocity();
  const Vec3 level = Vec3{0.8f, 0, 0.6f}.Normalized() * 20.0f;
  EXPECT_NEAR(v.x, level.x, 1e-3f);
  EXPECT_NEAR(v.z, level.z, 1e-3f);
  EXPECT_NEAR(v.y, 5.0f, 1e-3f);
  EXPECT_TRUE(world.Find("door")->GetComponent<Furniture>()->open);
  // Kicked again, the open door stays open (a kick never shuts a door).
  ApplyKickForce(world, in);
  EXPECT_TRUE(world.Find("door")->GetComponent<Furniture>()->open);
}

}  // namespace
}  // namespace stackup::test
