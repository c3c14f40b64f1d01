/*
 * Sets up the local player once and then runs its frame as a fixed chain of steps. Start links the
 * body, rope parts, HUD and mission and picks the first gun; Update reads input, poses the avatar,
 * sets speed and collision, and lets the action steps run. The steps talk through shared flags
 * such as IsAction, Vaulting, OnRappel and Downed, so moving a step can change which frame's flags
 * it sees. Delayed work goes through Invoke with names listed in Methods.
 */
#include "game/player/Player.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/ai/AllyAI.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/WeaponManager.h"
#include "game/player/PlayerGFX.h"
#include "game/player/PlayerHolder.h"
#include "game/player/PlayerRules.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/AudioManager.h"
#include "game/shared/DetectObstruction.h"
#include "game/shared/SoundManager.h"

namespace stackup {

// Every name a timer, an animation event or a peer can reach the player by.
const MethodTable& Player::Methods() const {
  // Invoke and InvokeRepeating in this file pass these names as strings, so a renamed entry must
  // be changed at its callers too.
  static const MethodTable table{
      Method<&Player::Holster>("Holster"),
      Method<&Player::GadgetsActive>("GadgetsActive"),
      Method<&Player::UnHolster>("UnHolster"),
      Method<&Player::AnimationPlayTimer>("AnimationPlayTimer"),
      Method<&Player::SwitchWeapon>("SwitchWeapon"),
      Method<&Player::StopFlash>("StopFlash"),
      Method<&Player::StopSlow>("StopSlow"),
      Method<&Player::SurrenderEnemyCheck>("SurrenderEnemyCheck"),
      Method<&Player::KnifeCheck>("KnifeCheck"),
      Method<&Player::KnifeHit>("KnifeHit"),
      Method<&Player::ShootHook>("ShootHook"),
      Method<&Player::StopHook>("StopHook"),
      Method<&Player::RappelJump>("RappelJump"),
      Method<&Player::StopKick>("StopKick"),
      Method<&Player::NightVision>("NightVision"),
      Method<&Player::CoverEyes>("CoverEyes"),
      Method<&Player::HandFly>("HandFly"),
      Remote<&Player::DownedRPC>("DownedRPC"),
  };
  return table;
}

namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

void Player::Start() {
  // 1. hub and periodic checks
  manager = MissionRef::Find(world());
  // Both checks first run at 1.0 s and then every half second: 1.5, 2.0 and so on.
  InvokeRepeating("SurrenderEnemyCheck", 1.0f, 0.5f);
  InvokeRepeating("KnifeCheck", 1.0f, 0.5f);

  // 2. hand models, time
  for (const auto& g : GadgetsInAnimation) SetActive(g, false);
  // These settings belong to the whole world, so a time scale left from earlier play does not
  // carry over. A fixed step of 0.02 s means 50 physics steps a second.
  world().time().SetTimeScale(1.0f);
  world().time().SetFixedDeltaTime(0.02f);
  world().time().SetTargetFrameRate(60);

  // 3. body
  default_speed = currentSpeed;
  rb = gameObject().GetComponent<Rigidbody>();
  rbfps = gameObject().GetComponent<RigidbodyFirstPersonController>();
  SetActive(Gadgets, false);

  // 4. the rope's anchor and hook hang from the avatar's holder, not from the moving body
  if (playerGFX && playerGFX->playerHolder) {
    Transform& holder = playerGFX->playerHolder->transform();
    if (springObject) springObject->transform().SetParent(&holder);
    if (HookPrefab) HookPrefab->transform().SetParent(&holder);
  } else {
    // Without an avatar's holder they hang beside the body (under what holds the player, so
    // they come through a map load with it): they must not ride on the body.
    if (springObject) springObject->transform().SetParent(transform().parent());
    if (HookPrefab) HookPrefab->transform().SetParent(transform().parent());
  }
  SetActive(HookPrefab, false);
  if (SpringJoint* joint = hookspring.get()) {
    initialspring = joint->spring();
    initialdamp = joint->damper();
  }
  SetActive(thirdperson_GFX, false);
  // Saved before the first CameraShakeInfluence, which overwrites the shaker's value while aiming
  // and needs this one to restore it.
  if (CameraShaker* shaker = camshake.get()) camshakeDefaultPos_ = shaker->defaultPosInfluence;

  // 5. sounds, lock, HUD
  audioManager = world().FindObjectOfType<AudioManager>();
  IsAction = true;  // the gun comes out when the mission starts
  if (GameObject* hud = world().FindWithTag("canvas_hp")) hpText = hud->GetComponent<Text>();
  if (GameObject* hud = world().FindWithTag("canvas_anim")) canvasAnims = hud->GetComponent<Animator>();

  // 6. registration, class loadout, map
  if (PlayerMission* m = manager.get()) {
    m->PlayerStarted(*this);
    AllSolids = m->AllSolidsMask();
  }

  // 7. first gun, command buttons
  wep = gameObject().GetComponentInChildren<WeaponManager>(true);
  if (WeaponManager* w = wep.get()) w->SetWeapon(w->StoredGun(false), true);
  if (PlayerMission* m = manager.get()) m->HideCommands();
}

void Player::Update() {
  CameraShakeInfluence();  // 1
  Footsteps();             // 2
  PickUpColliderUpdate();  // 3
  AvatarParameters();      // 4
  // Must follow AvatarParameters, because it overwrites the body pose and adds to the chest value
  // which that step computed.
  RappelPose();            // 5
  InAirParameter();        // 6
  ReadInputAndHud();       // 7
  DownedCheck();           // 8
  BodyAndSpeed();          // 9
  // Taken before VaultUpdate, so a vault that starts there reaches this line on the next frame.
  noGunAction = Vaulting || IsAction;  // 10
  VaultUpdate();           // 11
  KickAndLeanUpdate();
  WeaponSwitchUpdate();    // 12
  RappelUpdate();          // 13
  ShowHookLineWhileOut();
  KnifeUpdate();           // 14
  ReviveUpdate();
  GadgetUpdate();          // 15
  AllyCommandUpdate();     // 16
  UpdateDrag();            // 17
}

void Player::LateUpdate() { UpdateHookLine(); }

GunScript* Player::CurrentGunScript() const { return currentGunScript.get(); }

bool Player::Aiming() const { return currentGunScript && currentGunScript->Aiming; }

bool Player::Grounded() const { return rbfps && rbfps->m_IsGrounded; }

Input* Player::input_() const { return world().Get<Input>(); }

void Player::CameraShakeInfluence() {
  CameraShaker* shaker = camshake.get();
  if (!shaker) return;
  // Aiming down the sights keeps the picture steady sideways and lets only the push through.
  shaker->defaultPosInfluence = Aiming() ? Vec3{0.05f, 0.05f, 0.3f} : camshakeDefaultPos_;
}

void Player::Footsteps() {
  if (Downed) return;
  const FootstepConditions c{
      .bodySpeed = rb ? rb->velocity().Magnitude() : 0.0f,
      .groundedOrRopeWalking = Grounded() || RappelWalking,
      .isAction = IsAction,
      .aiming = Aiming(),
  };
  if (FootstepStep(stepTimer, world().time().deltaTime(), c))
    if (SoundManager* steps = footstepAudio.get()) steps->PlaySound();
}

void Player::AvatarParameters() {
  Animator* anim = GFXAnim.get();
  const float dt = world().time().deltaTime();
  if (anim) {
    // Left wins if both flags are set. On the rope with a lean flag still set no branch runs, so
    // the lean parameter is not driven at all.
    if (lean_left && !OnRappel) anim->SetFloat("lean", -1.0f, 0.1f, dt);
    else if (lean_right && !OnRappel) anim->SetFloat("lean", 1.0f, 0.1f, dt);
    else if (!lean_left && !lean_right) anim->SetFloat("lean", 0.0f, 0.1f, dt);
  }
  // Placement and chest value come before the animator check, so the body follows the player even
  // without an Animator.
  if (GameObject* body = GFX.get()) body->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  const float pitch = CamRotation ? CamRotation->transform().localEulerAngles().x : 0.0f;
  chestLook_ = ChestLook(pitch);
  if (!anim) return;
  if (rbfps) {
    anim->SetFloat("moveX", 0.5f * rbfps->relativeMovementUpdate.x, 0.1f, dt);
    anim->SetFloat("moveY", 0.5f * rbfps->relativeMovementUpdate.z, 0.1f, dt);
  }
  anim->SetFloat("chestLook", chestLook_, 0.2f, dt);
}

void Player::RappelPose() {
  if (!OnRappel || !Rappel_ForwardDetectGFX || !Rappel_ForwardDetectGFX->Obstruction) return;
  // Hanging on the wall, the avatar leans back from it so the others see the climb.
  if (GameObject* body = GFX.get()) {
    const float yaw = transform().eulerAngles().y;
    // The body goes 0.4 behind and 0.2 above the player. For an upright player at (0, 1, 0) facing
    // +z it lands at (0, 1.2, -0.4), pitched by -60 degrees with the yaw kept.
    body->transform().SetPositionAndRotation(transform().position() - 0.4f * transform().forward() + 0.2f * transform().up(),
                                             Quat::Euler(-60.0f, yaw, 0.0f));
  }
  Animator* anim = GFXAnim.get();
  if (!anim) return;
  const float dt = world().time().deltaTime();
  // Adds to chestLook_ and not to the animator's current value, so the 0.4 offset does not pile up
  // from frame to frame.
  anim->SetFloat("chestLook", chestLook_ + 0.4f, 0.1f, dt);
  if (rbfps) {
    anim->SetFloat("moveX", 20.0f * rbfps->relativeTransform.x, 0.1f, dt);
    anim->SetFloat("moveY", 15.0f * rbfps->relativeTransform.y, 0.1f, dt);
  }
}

void Player::InAirParameter() {
  Animator* anim = GFXAnim.get();
  if (!anim) return;
  // The flag ends true only when neither the ground nor a wall in front is detected, so hanging on
  // a wall is not shown as a fall.
  anim->SetBool("InAir", false);
  const bool wall = Rappel_ForwardDetectGFX && Rappel_ForwardDetectGFX->Obstruction;
  if (!Grounded() && !wall) anim->SetBool("InAir", true);
}

void Player::ReadInputAndHud() {
  const Input* in = input_();
  input = in ? Vec2{in->GetAxis(Axis::Horizontal), in->GetAxis(Axis::Vertical)} : Vec2{};
  if (Text* text = hpText.get()) text->text = std::to_string(health);
}

void Player::BodyAndSpeed() {
  const float dt = world().time().deltaTime();
  if (Rigidbody* body = rb.get()) {
    // Scaled by the frame time because it is applied per frame: with gravityForce 1 it is -1 at 60
    // frames a second and -2 at 30, the same sum of -60 over a second.
    if (!Grounded()) body->AddForce(Vec3{0.0f, -60.0f * gravityForce * dt, 0.0f});
    // Dynamic except while a vault carries the body along its own path.
    body->SetIsKinematic(Vaulting);
    if (rbfps) rbfps->CanMove = rbfps->canrotate;
  } else if (rbfps) {
    rbfps->CanMove = rbfps->canrotate;
  }
  if (CapsuleCollider* capsule = cc.get()) {
    // A shape change rebuilds the body's collision, so only touch it when the height moves.
    const float height = CapsuleHeight(capsule->height(), dt, Vaulting || OnRappel);
    if (height != capsule->height()) capsule->SetHeight(height);
  }
  // Aiming() ignores whether the gun script is enabled, but the speed does not: an Aiming flag
  // left set on a disabled gun script does not count here.
  const SpeedConditions c{
      .adrenaline = adrenaline_speed,
      .aiming = currentGunScript && currentGunScript->enabled() && currentGunScript->Aiming,
      .slowed = Slowed,
      .downed = Downed,
  };
  // Worked out from default_speed and not from the last currentSpeed, so a slowdown does not
  // multiply itself frame after frame.
  currentSpeed = PlayerSpeed(default_speed, c);
}

void Player::WeaponSwitchUpdate() {
  const Input* in = input_();
  if (!in || !in->GetKeyDown(KeyCode::F)) return;
  // IsAction refuses a second press while a switch or another action still holds the lock.
  if (!currentGun || !currentGun->activeSelf() || IsAction) return;
  if (!manager || !manager->MissionStarted()) return;
  if (PlayerGFX* avatar = playerGFX.get()) avatar->WeaponSwitchAnim();
  HolsterWeaponDelayed(0.3f);
  Invoke("SwitchWeapon", 0.2f);
}

// Ally is replaced by the search result, so it becomes null when the scene has no AllyAI, and then
// nothing is moved. The follow target is set before the teleport.
void Player::TeleportAI(GameObject& spawn) {
  Ally = world().FindObjectOfType<AllyAI>();
  if (AllyAI* a = Ally.get()) {
    a->player = &gameObject();
    a->Teleport(spawn.transform().position());
  }
}

void Player::CoverEyes() {
  // Called even when there is no gadget animator, so the gun stays away for 2.3 s either way.
  HolsterCommand(2.3f);
  if (Animator* a = GadgetsAnim.get()) AnimationPlay(0.0f, *a, "HandCovereyes");
}

void Player::HandFly() {
  HolsterCommand(10.0f);
  if (Animator* a = GadgetsAnim.get()) AnimationPlay(0.0f, *a, "HandFly");
}

}  // namespace stackup
