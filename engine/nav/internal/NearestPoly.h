#pragma once
// The nearest-polygon search for points and boxes of any size. Included only by engine/nav .cpp files.
#include <cstdint>

#include "engine/math/Vec3.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace stackup::navdetail {

// Detour's own search walks every tile cell its box covers, mesh or not, so a box a few
// kilometres wide takes minutes; this one first cuts the box down to the tiles that exist.
class NearestPoly {
 public:
  // Gathers the bounds of the mesh's tiles.
  explicit NearestPoly(const dtNavMesh& mesh);

  // The polygon nearest to centre within the box (0 when none); nearest gets its closest point.
  std::uint32_t Find(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& centre,
                     const Vec3& halfExtents, Vec3& nearest) const;

 private:
  Vec3 min_, max_;
  bool empty_ = true;
};

}  // namespace stackup::navdetail
