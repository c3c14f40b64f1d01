#include "game/player/MovementRig.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/equipment/GrappleJiggle.h"
#include "game/player/MovementValues.h"
#include "game/player/Player.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

namespace {

GameObject& Child(World& world, GameObject& parent, std::string name, const Vec3& localPosition = {}) {
  GameObject& o = world.CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

DetectObstruction& Probe(World& world, GameObject& parent, std::string name, const ProbeBox& box) {
  GameObject& o = Child(world, parent, std::move(name), box.center);
  if (const int layer = world.layers().NameToLayer("Trigger"); layer >= 0) o.SetLayer(layer);
  o.AddComponent<BoxCollider>(Vec3{}, box.size).SetIsTrigger(true);
  auto& probe = o.AddComponent<DetectObstruction>();
  probe.ObjectTagName = box.tag;
  return probe;
}

}  // namespace

void AddMovementRig(World& world, GameObject& root, GameObject& camera, Player& player, const MovementValues& v) {
  player.vault_time = v.vault_time;
  player.RappelSpeed = v.RappelSpeed;
  player.RappelSpeedHorizontal = v.RappelSpeedHorizontal;
  player.RappelJumpSpeed = v.RappelJumpSpeed;

  player.vaultLow = &Probe(world, root, "VaultLow", v.vaultLow);
  player.vaultUp = &Probe(world, root, "VaultUp", v.vaultUp);
  player.rappel_up_detect = &Probe(world, root, "RappelUpDetect", v.rappel_up_detect);
  player.KnifeDetect = &Probe(world, root, "KnifeDetect", v.KnifeDetect);
  player.Rappel_GroundDetect = &Probe(world, root, "RappelGroundDetect", v.Rappel_GroundDetect);
  // The avatar's own wall probe until the avatar carries one: the same box as the body's.
  if (player.Rappel_ForwardDetect && !player.Rappel_ForwardDetectGFX) player.Rappel_ForwardDetectGFX = player.Rappel_ForwardDetect;
  player.vaultposref = &Child(world, root, "VaultPosRef", v.vaultposref);

  // Rope: launch point and line start on the camera, hook and anchor apart from the body.
  player.HookLaunchPos = &Child(world, camera, "HookLaunchPos", v.HookLaunchPos);
  GameObject& start = Child(world, camera, "HookStart", v.hookstart);
  player.hookstart = &start;
  GameObject& hook = world.CreateObject("Hook", &root.transform());
  player.HookPrefab = &hook;
  GameObject& anchor = world.CreateObject("RopeAnchor", &root.transform());
  player.springObject = &anchor;
  // The sideways probe rides with the anchor, which leaves the body at the start.
  player.springObjDetection = &Probe(world, anchor, "SpringObjDetection", v.springObjDetection);
  GameObject& line = Child(world, root, "HookLine");
  auto& rend = line.AddComponent<LineRenderer>();
  rend.SetEnabled(false);
  player.hookrend = &rend;
  auto& wave = line.AddComponent<GrappleJiggle>();
  wave.Hookstart = &start;
  wave.Hook = &hook;
  wave.rend = &rend;
  wave.Amplitude = v.Amplitude;
  wave.Division_Distance = v.Division_Distance;
  wave.CurvePeriod = v.CurvePeriod;
  wave.PeriodDecreaseRate = v.PeriodDecreaseRate;
  player.jiggle = &wave;
  // The rope: slack (no range limit) until the hook holds and the rope sets its length.
  auto& spring = root.AddComponent<SpringJoint>();
  spring.SetAutoConfigureConnectedAnchor(false);
  spring.SetSpring(v.spring);
  spring.SetDamper(v.damper);
  spring.SetMinDistance(0.0f);
  spring.SetMaxDistance(1.0e6f);
  player.hookspring = &spring;

  // Knife in the right hand, hidden until a stab.
  GameObject& knife = Child(world, camera, "Knife", {0.25f, -0.3f, 0.45f});
  std::shared_ptr<const AnimatorController> graph;
  if (AnimatorSystem* anims = world.Get<AnimatorSystem>()) graph = anims->Controller("PlayerKnife");
  player.KnifeAnim = &knife.AddComponent<Animator>(std::move(graph));
  player.KnifeGO = &knife;
  knife.SetActive(false);
}

}  // namespace stackup
