/*
 * Searches for the volume only at the first enable; later enables keep that result, even null.
 */
#include "game/shared/DetectObstructionChild.h"

#include "engine/core/GameObject.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

void DetectObstructionChild::OnEnable() {
  if (found_) return;
  found_ = true;
  parent = gameObject().GetComponentInParent<DetectObstruction>();
}

}  // namespace stackup
