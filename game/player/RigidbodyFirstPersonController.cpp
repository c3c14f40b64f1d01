/*
 * Drives the local player from input in two stages per frame. Update sets the look sensitivity,
 * refreshes the ground state and pushes the body; LateUpdate then turns body and camera, using
 * that ground state to decide whether the velocity turns too. The canrotate switch hands the
 * camera over to scripted turns, and a named timer gives it back. A separate timer pair samples
 * short displacements for relativeTransform.
 */
#include "game/player/RigidbodyFirstPersonController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "game/player/PlayerRules.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

const MethodTable& RigidbodyFirstPersonController::Methods() const {
  static const MethodTable table{
      Method<&RigidbodyFirstPersonController::CanRotateFunc>("CanRotateFunc"),
      Method<&RigidbodyFirstPersonController::LastPos>("LastPos"),
      Method<&RigidbodyFirstPersonController::UpdatePos>("UpdatePos"),
  };
  return table;
}

void RigidbodyFirstPersonController::Start() {
  // LastPos repeats every 0.1 s and UpdatePos follows 0.05 s after it, so relativeTransform covers
  // the first half of each interval.
  InvokeRepeating("LastPos", 0.0f, 0.1f);
  m_RigidBody = gameObject().GetComponent<Rigidbody>();
  m_Capsule = gameObject().GetComponent<CapsuleCollider>();
  if (Transform* camera = CameraTransform()) mouseLook.Init(transform(), *camera);
  if (PrefStore* prefs = world().Get<PrefStore>()) {
    // Preferences hold ten times the value used: a stored 20 becomes 2.0. Without a store both
    // stay at 0.
    def_sensX = prefs->GetFloat("SensX") / 10.0f;
    def_sensY = prefs->GetFloat("SensY") / 10.0f;
  }
}

void RigidbodyFirstPersonController::Update() {
  Player* p = player.get();
  // Starting from the stored values each frame keeps the halving below from piling up: while
  // aiming, 2.0 gives 1.0 every frame.
  mouseLook.XSensitivity = def_sensX;
  mouseLook.YSensitivity = def_sensY;
  if (p && p->currentGunScript && p->currentGunScript->Aiming) {
    mouseLook.XSensitivity *= 0.5f;
    mouseLook.YSensitivity *= 0.5f;
  }

  m_PreviouslyGrounded = m_IsGrounded;
  m_IsGrounded = DetectGround && DetectGround->Obstruction;

  Rigidbody* body = m_RigidBody.get();
  if (!body) return;
  relativeMovementUpdate = transform().InverseTransformDirection(body->velocity());

  Input* in = world().Get<Input>();
  const Vec3 move = in ? ClampMoveInput(in->GetAxisRaw("Horizontal"), in->GetAxisRaw("Vertical")) : Vec3{};
  const bool onRope = p && (p->OnRappel || p->StartRappelJump);
  if (CanMove && m_IsGrounded && !onRope && p) {
    const bool stair = DetectStair && DetectStair->Obstruction;
    body->AddForce(WalkingForce(transform().forward(), transform().right(), move, stair, p->currentSpeed,
                                world().time().deltaTime()));
  }
}

void RigidbodyFirstPersonController::LateUpdate() {
  Transform* camera = CameraTransform();
  if (!camera) return;
  const bool droning = player && player->IsDroning;
  // With look locked, the targets keep following the pose, so free look resumes from there without
  // a jump. While droning with look unlocked, neither call runs.
  if (canrotate && !droning) RotateView();
  if (!canrotate) mouseLook.LookRotationOverride(transform(), *camera);
}

void RigidbodyFirstPersonController::RotateView() {
  // LateUpdate has already returned if there is no camera, so this is not null.
  Transform* camera = CameraTransform();
  // The body stays upright whatever pushed it.
  transform().SetRotation(Quat::Euler(0.0f, transform().eulerAngles().y, 0.0f));
  if (world().time().timeScale() == 0.0f) return;
  const float oldYaw = transform().eulerAngles().y;
  mouseLook.LookRotation(transform(), *camera, world().Get<Input>());
  if (m_IsGrounded || advancedSettings.airControl) {
    // Walking turns with the view instead of sliding on in the old direction.
    if (Rigidbody* body = m_RigidBody.get()) {
      // The yaw difference may wrap without harm: from 350 to 10 degrees it is -340, which is the
      // same rotation as +20.
      const Quat turn = Quat::AngleAxis(transform().eulerAngles().y - oldYaw, Vec3::Up());
      body->SetVelocity(turn * body->velocity());
    }
  }
}

void RigidbodyFirstPersonController::ChangeRotation(Quat rotation) {
  canrotate = false;
  transform().SetRotation(rotation);
  CamReset();
  // Dropping the pending call restarts the wait: turns at 0 s and 0.06 s give look back at 0.16 s,
  // not at 0.1 s.
  CancelInvoke("CanRotateFunc");
  Invoke("CanRotateFunc", 0.1f);
}

void RigidbodyFirstPersonController::CamReset() {
  Quat& target = mouseLook.m_CameraTargetRot;
  // The look target is levelled along with the camera; otherwise the next look step would start
  // from the old pitch.
  target.x = target.y = target.z = 0.0f;
  if (Transform* camera = CameraTransform()) camera->SetLocalRotation(Quat{0, 0, 0, target.w});
}

void RigidbodyFirstPersonController::CamGoBack(float speed) {
  if (Transform* camera = CameraTransform()) mouseLook.CamGoBack(*camera, speed, world().time().deltaTime());
}

void RigidbodyFirstPersonController::CanRotateFunc() { canrotate = true; }

void RigidbodyFirstPersonController::LastPos() {
  lastpos = transform().position();
  Invoke("UpdatePos", 0.05f);
}

void RigidbodyFirstPersonController::UpdatePos() {
  relativeTransform = transform().InverseTransformDirection(transform().position() - lastpos);
}

Transform* RigidbodyFirstPersonController::CameraTransform() const {
  return cam ? &cam->transform() : nullptr;
}

}  // namespace stackup
