#include "game/player/RigidbodyFirstPersonController.h"

#include "engine/core/Transform.h"

namespace stackup {

const MethodTable& RigidbodyFirstPersonController::Methods() const {
  static const MethodTable table{
      Method<&RigidbodyFirstPersonController::CanRotateFunc>("CanRotateFunc"),
  };
  return table;
}

void RigidbodyFirstPersonController::ChangeRotation(Quat rotation) {
  canrotate = false;
  transform().SetRotation(rotation);
  CamReset();
  CancelInvoke("CanRotateFunc");
  Invoke("CanRotateFunc", 0.1f);
}

void RigidbodyFirstPersonController::CamReset() {}

void RigidbodyFirstPersonController::CanRotateFunc() { canrotate = true; }

}  // namespace stackup
