/*
 * Keeps target rotations for body and camera, changes them from input or over time, and writes
 * them to the transforms. Init must run first so that the targets match the scene. LookRotation
 * and CamGoBack share tempx and t: a look step resets both, and the next return starts afresh.
 */
#include "game/player/MouseLook.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

namespace stackup {

void MouseLook::Init(const Transform& character, const Transform& camera) {
  m_CharTargetRot = character.localRotation();
  m_CameraTargetRot = camera.localRotation();
}

void MouseLook::LookRotation(Transform& character, Transform& camera, Input* input) {
  // A new look step ends any camera return in progress.
  tempx = 0.0f;
  t = 0.0f;
  // The body keeps only its turn about y and the camera only its turn about x, so tilt written
  // from elsewhere does not build up.
  m_CharTargetRot.x = 0.0f;
  m_CharTargetRot.z = 0.0f;
  m_CameraTargetRot.y = 0.0f;
  m_CameraTargetRot.z = 0.0f;
  yRot = (input ? input->GetAxis(Axis::MouseX) : 0.0f) * XSensitivity;
  xRot = (input ? input->GetAxis(Axis::MouseY) : 0.0f) * YSensitivity;
  m_CharTargetRot = m_CharTargetRot * Quat::Euler(0.0f, yRot, 0.0f);
  // The sign is flipped: an axis value of 1.5 at sensitivity 2 turns the camera by -3 degrees
  // about x.
  m_CameraTargetRot = m_CameraTargetRot * Quat::Euler(-xRot, 0.0f, 0.0f);
  if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot, MinimumX, MaximumX);
  character.SetLocalRotation(m_CharTargetRot);
  camera.SetLocalRotation(m_CameraTargetRot);
  if (lockCursor) UpdateCursorLock(input);
}

void MouseLook::LookRotationOverride(const Transform& character, const Transform& camera) {
  m_CharTargetRot = character.localRotation();
  m_CharTargetRot.x = 0.0f;
  m_CharTargetRot.z = 0.0f;
  m_CameraTargetRot = camera.localRotation();
  m_CameraTargetRot.y = 0.0f;
  m_CameraTargetRot.z = 0.0f;
}

void MouseLook::CamGoBack(Transform& camera, float speed, float dt) {
  // Zero marks that no start is stored yet. Blending from the stored start, not the current value,
  // keeps the return linear.
  if (tempx == 0.0f) {
    tempx = m_CameraTargetRot.x;
    tempy = m_CameraTargetRot.y;
    tempz = m_CameraTargetRot.z;
  }
  const float k = mathf::Clamp01(t);
  m_CameraTargetRot.x = mathf::Lerp(tempx, 0.0f, k);
  m_CameraTargetRot.y = mathf::Lerp(tempy, 0.0f, k);
  m_CameraTargetRot.z = mathf::Lerp(tempz, 0.0f, k);
  // Advanced after use, so the first step has k = 0 and leaves the camera where it was.
  t += dt * speed;
  camera.SetLocalRotation(m_CameraTargetRot);
}

void MouseLook::UpdateCursorLock(Input* input) {
  if (!input) return;
  if (input->GetKeyUp(KeyCode::Escape)) m_cursorIsLocked = false;
  else if (input->GetKeyUp(KeyCode::Mouse0)) m_cursorIsLocked = true;
  input->SetCursorLocked(m_cursorIsLocked);
}

}  // namespace stackup
