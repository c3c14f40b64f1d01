#pragma once
// The local player's physics-body locomotion and camera look: pushes the body with the
// movement stick, decides whether it stands on ground, and turns body and camera from the
// look axes through its MouseLook. Player sets its speed, drag and the two switches.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/player/MouseLook.h"

namespace stackup {

class Camera;
class CapsuleCollider;
class DetectObstruction;
class Player;
class Rigidbody;

class RigidbodyFirstPersonController : public Behaviour<RigidbodyFirstPersonController> {
 public:
  struct AdvancedSettings {
    bool airControl = false;  // turn the velocity with the view in the air too
  };

  const MethodTable& Methods() const override;
  // Set-up: position samples every 0.1 s, body and capsule, look targets, stored sensitivities.
  void Start() override;
  // Sensitivity, ground check, local velocity, walking force.
  void Update() override;
  // Look: free look, or the targets follow the pose while look is locked.
  void LateUpdate() override;

  // Face `rotation`: look is locked, the body turns, the camera levels, and look comes back
  // 0.1 s later.
  void ChangeRotation(Quat rotation);
  // Level the camera and its target.
  void CamReset();
  // One step of the smooth return of the camera to level.
  void CamGoBack(float speed);
  // Let the look turn the body again.
  void CanRotateFunc();
  // Sample the position; UpdatePos 0.05 s later turns the change into relativeTransform.
  void LastPos();
  void UpdatePos();

  Vec3 relativeMovementUpdate;  // body velocity in its own axes
  Vec3 relativeTransform;       // displacement over the last 0.05 s in the body's axes
  Ref<Camera> cam;
  MouseLook mouseLook;
  AdvancedSettings advancedSettings;
  Ref<DetectObstruction> DetectGround;
  Ref<DetectObstruction> DetectStair;
  Ref<Player> player;
  Ref<Rigidbody> m_RigidBody;
  Ref<CapsuleCollider> m_Capsule;
  bool m_PreviouslyGrounded = false;
  bool m_IsGrounded = false;
  bool canrotate = true;
  bool CanMove = true;
  float def_sensX = 0.0f, def_sensY = 0.0f;
  Vec3 lastpos;

 private:
  void RotateView();
  Transform* CameraTransform() const;
};

}  // namespace stackup
