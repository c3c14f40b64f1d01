#pragma once
// Point, path and surface-walk queries on one NavMesh. Keeps scratch memory, so one caller
// at a time; the mesh must outlive the query.
#include <memory>

#include "engine/math/Vec3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavQueryResults.h"

namespace stackup {

class NavQuery {
 public:
  // `maxNodes` bounds the path search (more nodes: longer paths on bigger maps).
  explicit NavQuery(const NavMesh& mesh, int maxNodes = 8192);
  NavQuery(const NavQuery&) = delete;
  NavQuery& operator=(const NavQuery&) = delete;
  ~NavQuery();

  // False when the mesh was invalid or memory ran out; every query then returns NoMesh.
  bool valid() const;

  // Nearest mesh point inside the box `position` ± `halfExtents`. NotFound when there is
  // none, InvalidInput for non-finite or negative values.
  NavPoint SamplePosition(const Vec3& position, const Vec3& halfExtents);
  // Shortest corner path from `from` to `to`, each end snapped within `halfExtents`.
  NavPath CalculatePath(const Vec3& from, const Vec3& to, const Vec3& halfExtents = kNavDefaultExtents);
  // Walk the surface in a straight line (seen from above) from `from` toward `to`.
  NavRaycastHit Raycast(const Vec3& from, const Vec3& to, const Vec3& halfExtents = kNavDefaultExtents);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace stackup
