/*
 * Shifts the object against the controller's local velocity and the mouse motion, easing toward
 * that offset each frame from the rest position that Start recorded.
 */
#include "game/player/WDragRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "game/player/RigidbodyFirstPersonController.h"

namespace stackup {

void WDragRotation::Start() {
  def = transform().localPosition();
  fpscontroller = gameObject().GetComponentInParent<RigidbodyFirstPersonController>();
}

void WDragRotation::Update() {
  const Vec3 v = fpscontroller ? fpscontroller->relativeMovementUpdate : Vec3{};
  const Input* in = world().Get<Input>();
  const float mx = in ? in->GetAxis(Axis::MouseX) : 0.0f;
  const float my = in ? in->GetAxis(Axis::MouseY) : 0.0f;
  const Vec3 target{def.x - v.x * amount - mx * mouseamount, def.y - v.y * amount - my * mouseamount,
                    def.z - v.z * amountZ};
  // At 0.02 s and Smooth 3, k is 0.06, so 6% of the remaining gap closes. The clamp stops a long
  // frame from overshooting.
  const float k = mathf::Clamp01(world().time().deltaTime() * Smooth);
  transform().SetLocalPosition(Lerp(transform().localPosition(), target, k));
}

}  // namespace stackup
