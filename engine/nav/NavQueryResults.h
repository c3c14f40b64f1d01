#pragma once
// Plain results of navigation queries.
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/nav/NavStatus.h"

namespace stackup {

// Search box used when a call takes none: 2 m sideways, 4 m up and down.
inline constexpr Vec3 kNavDefaultExtents{2.0f, 4.0f, 2.0f};

// Nearest point on the mesh. When nothing is found, `position` is the query point.
struct NavPoint {
  NavStatus status = NavStatus::NotFound;
  Vec3 position;
  bool found() const { return status == NavStatus::Ok; }
};

enum class NavPathStatus : unsigned char {
  Complete,  // reaches the (snapped) end point
  Partial,   // ends at the reachable point nearest the end
  Invalid,   // no path: see NavPath::result
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  NavStatus result = NavStatus::NotFound;  // why an Invalid path failed; Ok otherwise
  std::vector<Vec3> corners;               // start point, turning points, end point
  // Sum of the corner-to-corner distances.
  float Length() const {
    float d = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) d += Distance(corners[i - 1], corners[i]);
    return d;
  }
};

// A walk along the mesh surface from a start point toward an end point.
struct NavRaycastHit {
  NavStatus status = NavStatus::NotFound;  // Ok when the start was on the mesh
  bool hit = false;     // a mesh border stopped the walk before the end point
  Vec3 position;        // where the walk stopped (the end point when nothing was hit)
  Vec3 normal;          // wall normal at the hit (zero without a hit)
  float distance = 0;   // horizontal distance walked
};

}  // namespace stackup
