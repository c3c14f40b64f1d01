#pragma once
// The look of the first-person controller: turns the body about the up axis and the camera
// about its own x axis from the look axes. The two targets are plain fields because the gun
// writes its recoil straight into them and the next look step starts from there.
#include "engine/math/Quat.h"

namespace stackup {

class Input;
class Transform;

class MouseLook {
 public:
  // Both targets start at the current local rotations of body and camera.
  void Init(const Transform& character, const Transform& camera);
  // One free-look step from the look axes of `input` (nullptr: no look input this frame).
  void LookRotation(Transform& character, Transform& camera, Input* input);
  // Targets follow whatever animations or scripted turns did to body and camera.
  void LookRotationOverride(const Transform& character, const Transform& camera);
  // One step of the smooth return of the camera to level at `speed` per second.
  void CamGoBack(Transform& camera, float speed, float dt);
  // Escape unlocks, the primary pointer button locks; the lock is applied to `input`.
  void UpdateCursorLock(Input* input);

  float XSensitivity = 2.0f;
  float YSensitivity = 2.0f;
  bool clampVerticalRotation = true;
  float MinimumX = -90.0f;
  float MaximumX = 90.0f;
  bool lockCursor = true;
  float yRot = 0.0f, xRot = 0.0f;
  Quat m_CharTargetRot;
  Quat m_CameraTargetRot;
  bool m_cursorIsLocked = true;
  float tempx = 0.0f, tempy = 0.0f, tempz = 0.0f;
  float t = 0.0f;
};

}  // namespace stackup
