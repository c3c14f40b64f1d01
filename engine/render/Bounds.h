#pragma once
// An axis-aligned box given by its centre and full size.
#include "engine/math/Vec3.h"

namespace stackup {

struct Bounds {
  Vec3 center;
  Vec3 size{1, 1, 1};
  constexpr Vec3 extents() const { return size * 0.5f; }
  constexpr Vec3 min() const { return center - extents(); }
  constexpr Vec3 max() const { return center + extents(); }
  constexpr bool Contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  // Grow to take in `p`.
  constexpr void Encapsulate(const Vec3& p) {
    const Vec3 lo = Min(min(), p), hi = Max(max(), p);
    center = (lo + hi) * 0.5f;
    size = hi - lo;
  }
};

}  // namespace stackup
