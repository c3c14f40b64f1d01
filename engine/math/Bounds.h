#pragma once
// Axis-aligned box in one frame, held as centre and half extents (colliders' and renderers'
// bounds, fracture cells).
#include "engine/math/Vec3.h"

namespace stackup {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size

  static constexpr Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  static constexpr Bounds FromCenterSize(const Vec3& c, const Vec3& size) { return {c, size * 0.5f}; }
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }
  constexpr Vec3 size() const { return extents * 2.0f; }
  // The point lies inside or on the box.
  constexpr bool Contains(const Vec3& p) const {
    const Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // The boxes overlap or touch.
  constexpr bool Intersects(const Bounds& o) const {
    const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // Grow to take in `p`.
  constexpr void Encapsulate(const Vec3& p) { *this = FromMinMax(Min(min(), p), Max(max(), p)); }
};

}  // namespace stackup
