#pragma once
// Small maps shared by the navigation tests.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/nav/NavGeometry.h"

namespace stackup::test {

// A 20 x 20 m floor (walkable top at y = 0) split by a wall along x = 0 that runs from
// z = -10 to z = 6, leaving a 4 m gap at the +z end. Beside it, at x -7.5..-4.5 and
// z 4.5..7.5, a 3 m high block whose top is an island no one can walk up to.
inline constexpr float kWallMinX = -0.25f, kWallMaxX = 0.25f, kWallMinZ = -10.0f, kWallMaxZ = 6.0f;

inline NavGeometry WallRoom() {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10});
  g.AddBox({0, 1.5f, (kWallMinZ + kWallMaxZ) / 2}, {kWallMaxX, 1.5f, (kWallMaxZ - kWallMinZ) / 2});
  g.AddBox({-6, 1.5f, 6}, {1.5f, 1.5f, 1.5f});
  return g;
}

// Distance seen from above: the mesh surface sits up to one cell height over the floor.
inline float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// True when the segment a-b, seen from above, passes through the wall's footprint.
inline bool CrossesWall(const Vec3& a, const Vec3& b) {
  float t0 = 0.0f, t1 = 1.0f;
  const float d[2] = {b.x - a.x, b.z - a.z};
  const float p0[2] = {a.x, a.z};
  const float lo[2] = {kWallMinX, kWallMinZ}, hi[2] = {kWallMaxX, kWallMaxZ};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.0f) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace stackup::test
