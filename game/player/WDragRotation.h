#pragma once
// Weapon sway: the weapon model trails the body's motion and the look drag a little and
// settles back to where it was placed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace stackup {

class RigidbodyFirstPersonController;

class WDragRotation : public Behaviour<WDragRotation> {
 public:
  // Remembers the rest position and finds the controller among the parents.
  void Start() override;
  // Moves toward the rest position offset by velocity and look drag.
  void Update() override;

  float mouseamount = 0.1f;
  float amount = 0.02f;
  float amountZ = 0.02f;
  float Smooth = 3.0f;
  Vec3 def;
  Ref<RigidbodyFirstPersonController> fpscontroller;
};

}  // namespace stackup
