#pragma once
// Marks an object that the scene's MeshFracture may break (explosions look for it among
// the parents of what they hit).
#include "engine/core/Component.h"

namespace stackup {

class FractureMarker : public Behaviour<FractureMarker> {
 public:
  int pieces = 0;  // piece count for this object; 0 = the MeshFracture's own
};

}  // namespace stackup
