/*
 * Assembles the player and its HUD from code as trees of objects and registers both builds as
 * templates. BuildPlayer goes from the body outwards: the components on the root, the probes, a
 * chain of nested camera objects, then the weapons and gadgets under the camera, storing the links
 * between parts in Player and the controller as it goes. Construction is held in one scope, so the
 * parts wake only after those links are set. The HUD is a separate tree that gets no link to the
 * player here, its main pieces marked by tags.
 */
#include "game/player/PlayerTemplate.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/equipment/GunTemplates.h"
#include "game/equipment/WeaponManager.h"
#include "game/player/MovementRig.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/player/SoundCamshakeRadius.h"
#include "game/player/WDragRotation.h"
#include "game/shared/DetectObstruction.h"
#include "game/shared/SoundManager.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

// Without an AnimatorSystem the controller stays null and the Animator is still added, so callers
// can take its address either way.
Animator& AddAnimator(GameObject& o, World& world, std::string_view graph) {
  std::shared_ptr<const AnimatorController> controller;
  if (AnimatorSystem* anims = world.Get<AnimatorSystem>()) controller = anims->Controller(graph);
  return o.AddComponent<Animator>(std::move(controller));
}

// The position is relative to the parent, so every offset in the rig stacks on those above it.
GameObject& Child(World& world, GameObject& parent, std::string name, const Vec3& localPosition = {}) {
  GameObject& o = world.CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

// A trigger box that lists what enters it, on the trigger layer so queries pass through it.
DetectObstruction& AddProbe(World& world, GameObject& parent, std::string name, const ProbeBox& box) {
  GameObject& o = Child(world, parent, std::move(name), box.center);
  const int layer = world.layers().NameToLayer("Trigger");
  // A negative number means the world has no such layer; the probe then stays on the layer it was
  // created with.
  if (layer >= 0) o.SetLayer(layer);
  auto& collider = o.AddComponent<BoxCollider>(Vec3{}, box.size);
  collider.SetIsTrigger(true);
  auto& probe = o.AddComponent<DetectObstruction>();
  probe.ObjectTagName = box.tag;
  return probe;
}

}  // namespace

GameObject& BuildPlayer(World& world, const PlayerValues& v) {
  auto scope = world.Construct();  // every component exists before any wakes
  GameObject& root = world.CreateObject("Player");
  root.SetTag("Player");
  if (const int layer = world.layers().NameToLayer("Player"); layer >= 0) root.SetLayer(layer);

  // Body: a capsule standing on its lower end, centred on the object, upright whatever hits it.
  auto& body = root.AddComponent<Rigidbody>();
  body.SetMass(v.mass);
  body.SetFreezeRotation(true);
  body.SetDrag(v.dragGround);
  auto& capsule = root.AddComponent<CapsuleCollider>(Vec3{}, v.radius, v.height);
  capsule.SetFriction(v.friction);

  auto& player = root.AddComponent<Player>();
  auto& controller = root.AddComponent<RigidbodyFirstPersonController>();
  auto& view = root.AddComponent<net::NetworkView>();
  auto& steps = root.AddComponent<AudioSource>();
  steps.playOnAwake = false;
  steps.spatialBlend = 1.0f;
  steps.maxDistance = 20.0f;
  auto& footsteps = root.AddComponent<SoundManager>();
  footsteps.clips = v.footstepClips;
  footsteps.soundRange = v.soundRange;
  auto& area = root.AddComponent<SoundCamshakeRadius>();

  player.currentSpeed = v.currentSpeed;
  player.gravityForce = v.gravityForce;
  player.dragGround = v.dragGround;
  player.dragAir = v.dragAir;
  // These links and the ones below must be made before the scope ends, since components that wake
  // then may already use them.
  player.cc = &capsule;
  player.pv = &view;
  player.footstepAudio = &footsteps;
  player.soundCamshake = &area;
  controller.player = &player;

  // Probes on the body.
  controller.DetectGround = &AddProbe(world, root, "DetectGround", v.DetectGround);
  controller.DetectStair = &AddProbe(world, root, "DetectStair", v.DetectStair);
  player.detectRevive = &AddProbe(world, root, "DetectRevive", v.detectRevive);
  player.Rappel_ForwardDetect = &AddProbe(world, root, "RappelForwardDetect", v.Rappel_ForwardDetect);

  // Camera rig: lean, then the two shakers, then the camera the look turns.
  GameObject& rig = Child(world, root, "CameraRig", Vec3{0, v.eyeHeight, 0});
  // The lean animation, the two shakers and the look each get a transform of their own in this
  // chain, so their movements add up instead of overwriting one another.
  GameObject& leanCamera = Child(world, rig, "LeanCamera");
  player.LeanCamera = &AddAnimator(leanCamera, world, "PlayerLeanCamera");
  GameObject& shake = Child(world, leanCamera, "CameraShake");
  auto& mainShaker = shake.AddComponent<CameraShaker>();
  mainShaker.defaultPosInfluence = v.camshakePos;
  mainShaker.defaultRotInfluence = v.camshakeRot;
  GameObject& damageShake = Child(world, shake, "DamageShake");
  // Damage has a shaker of its own, with its own influences, nested inside the main one so that
  // both can run at once.
  auto& damageShaker = damageShake.AddComponent<CameraShaker>();
  damageShaker.defaultPosInfluence = v.camshakeDamagePos;
  damageShaker.defaultRotInfluence = v.camshakeDamageRot;
  player.camshake = &mainShaker;
  player.camshake_damage = &damageShaker;
  GameObject& camObject = Child(world, damageShake, "MainCamera");
  camObject.SetTag("MainCamera");
  auto& cam = camObject.AddComponent<Camera>();
  cam.fieldOfView = v.fieldOfView;
  cam.farClipPlane = v.farClipPlane;
  // The guns hang under the camera, close to the eye, and geometry nearer than this plane would be
  // cut away.
  cam.nearClipPlane = 0.05f;
  player.cam = &cam;
  player.CamRotation = &camObject;
  controller.cam = &cam;
  controller.mouseLook.MinimumX = v.MinimumX;
  controller.mouseLook.MaximumX = v.MaximumX;
  DetectObstruction& flash = AddProbe(world, camObject, "FlashDetect", v.flash_detect);
  // Its own kinematic body: turning with the view must not rebuild the player's body shape.
  auto& flashBody = flash.gameObject().AddComponent<Rigidbody>();
  flashBody.SetIsKinematic(true);
  flashBody.SetUseGravity(false);
  player.flash_detect = &flash;

  // Weapon rig under the camera: lean, sway, then the guns.
  GameObject& leanWeapon = Child(world, camObject, "LeanWeapon");
  player.LeanWeapon = &AddAnimator(leanWeapon, world, "PlayerLeanWeapon");
  GameObject& sway = Child(world, leanWeapon, "WeaponSway");
  auto& drag = sway.AddComponent<WDragRotation>();
  drag.mouseamount = v.mouseamount;
  drag.amount = v.amount;
  drag.amountZ = v.amountZ;
  drag.Smooth = v.Smooth;
  GameObject& weapons = Child(world, sway, "Weapons");
  player.wep = &weapons.AddComponent<WeaponManager>();
  // BuildGuns takes the weapon manager by dereferencing player.wep, so that link must be assigned
  // first, and the Weapons object must already stand under the sway.
  BuildGuns(world, camObject, weapons, v.guns, *player.wep);

  // Needs the finished root and camera object, so it cannot move above the camera rig.
  AddMovementRig(world, root, camObject, player, v.movement);

  // Gadget hands, hidden while the gun is out.
  GameObject& gadgets = Child(world, camObject, "Gadgets");
  player.Gadgets = &gadgets;
  player.GadgetsAnim = &AddAnimator(gadgets, world, "PlayerGadgets");
  return root;
}

GameObject& BuildPlayerHud(World& world) {
  auto scope = world.Construct();
  GameObject& root = world.CreateObject("PlayerHud");
  GameObject& hp = Child(world, root, "HealthText");
  hp.SetTag("canvas_hp");
  auto& text = hp.AddComponent<Text>();
  text.text = "100";
  text.fontSize = 32;
  GameObject& effects = Child(world, root, "HudEffects");
  effects.SetTag("canvas_anim");
  AddAnimator(effects, world, "PlayerHud");
  BuildGunHud(world, root);
  return root;
}

void RegisterPlayerTemplates(World& world, const PlayerValues& values) {
  // The lambda keeps its own copy of values, so the caller's may go away after registering, and
  // later edits to them do not reach players built afterwards. It builds into the world it is
  // handed when it runs.
  world.templates().Register(std::string(kPlayerTemplate), [values](World& w) -> GameObject& { return BuildPlayer(w, values); });
  world.templates().Register(std::string(kPlayerHudTemplate), [](World& w) -> GameObject& { return BuildPlayerHud(w); });
}

}  // namespace stackup
