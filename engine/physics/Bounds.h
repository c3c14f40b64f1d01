#pragma once
// Axis-aligned box in world space (a collider's bounds).
#include "engine/math/Vec3.h"

namespace stackup {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size

  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // The point lies inside or on the box.
  bool Contains(const Vec3& p) const {
    const Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // The boxes overlap or touch.
  bool Intersects(const Bounds& o) const {
    const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
};

}  // namespace stackup
