#pragma once
// The player's physics-body locomotion and camera look. So far only the turn the mission
// controller uses to face a spawn point.
#include "engine/core/Component.h"
#include "engine/math/Quat.h"

namespace stackup {

class RigidbodyFirstPersonController : public Behaviour<RigidbodyFirstPersonController> {
 public:
  const MethodTable& Methods() const override;

  // Face `rotation`: look is locked, the body turns, the camera levels, and look comes back
  // 0.1 s later.
  void ChangeRotation(Quat rotation);
  // Level the camera.
  void CamReset();
  // Let the look turn the body again.
  void CanRotateFunc();

  bool canrotate = true;
};

}  // namespace stackup
