#pragma once
// A half-line from `origin` along the unit vector `direction` (cameras make them; physics
// casts take origin and direction).
#include "engine/math/Vec3.h"

namespace stackup {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  // The point `distance` metres along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace stackup
