/*
 * Answers point, path and walk queries on one mesh by combining Detour with two helpers built from
 * that mesh. Each query checks its input first, then that the mesh is usable, then snaps its
 * points to polygons and works on from those references. For a path, the flat graph finds the
 * chain of polygons and pulls the corners through it, while Detour supplies closest points,
 * heights and the surface walk. The polygon and corner buffers are overwritten from call to call,
 * so results are copied out before returning.
 */
#include "engine/nav/NavQuery.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/nav/internal/NavGraph.h"
#include "engine/nav/internal/NavMeshImpl.h"
#include "engine/nav/internal/NearestPoly.h"

namespace stackup {
namespace {

// FindPath writes 32-bit references straight into the dtPolyRef buffer, so a Detour build with
// 64-bit references has to stop here.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the path graph keeps 32-bit polygon references");
constexpr int kMaxPathPolys = 2048;

bool ValidExtents(const Vec3& e) { return e.IsFinite() && e.x >= 0 && e.y >= 0 && e.z >= 0; }

}  // namespace

struct NavQuery::Impl {
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;  // every area, every flag
  std::unique_ptr<navdetail::NavGraph> graph;
  std::unique_ptr<navdetail::NearestPoly> nearest;
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
  // A chain of 2048 polygons crosses 2047 portals, so 2050 entries hold the start, the end and one
  // turn per portal.
  std::vector<Vec3> straight = std::vector<Vec3>(kMaxPathPolys + 2);
  ~Impl() { dtFreeNavMeshQuery(query); }

  // Snap a point onto the mesh; ref 0 when there is nothing in the box.
  dtPolyRef Nearest(const Vec3& p, const Vec3& extents, Vec3& out) const {
    return nearest->Find(*query, filter, p, extents, out);
  }
};

NavQuery::NavQuery(const NavMesh& mesh, int maxNodes) : impl_(std::make_unique<Impl>()) {
  if (!mesh.valid()) return;
  impl_->query = dtAllocNavMeshQuery();
  // A failed init must leave the pointer null: valid() judges by it alone, and Impl's destructor
  // frees whatever it still holds.
  if (impl_->query && dtStatusFailed(impl_->query->init(mesh.impl()->mesh, maxNodes))) {
    dtFreeNavMeshQuery(impl_->query);
    impl_->query = nullptr;
  }
  impl_->graph = std::make_unique<navdetail::NavGraph>(mesh);
  impl_->nearest = std::make_unique<navdetail::NearestPoly>(*mesh.impl()->mesh);
}

// Defined here because unique_ptr can delete Impl only where Impl is a complete type.
NavQuery::~NavQuery() = default;

bool NavQuery::valid() const { return impl_->query != nullptr; }

NavPoint NavQuery::SamplePosition(const Vec3& position, const Vec3& halfExtents) {
  NavPoint r;
  r.position = position;
  if (!position.IsFinite() || !ValidExtents(halfExtents)) {
    r.status = NavStatus::InvalidInput;
    return r;
  }
  if (!valid()) {
    r.status = NavStatus::NoMesh;
    return r;
  }
  Vec3 p;
  // Reference 0 means nothing was found, and r then keeps its NotFound default and the query
  // point.
  if (impl_->Nearest(position, halfExtents, p)) {
    r.status = NavStatus::Ok;
    r.position = p;
  }
  return r;
}

NavPath NavQuery::CalculatePath(const Vec3& from, const Vec3& to, const Vec3& halfExtents) {
  NavPath r;
  if (!from.IsFinite() || !to.IsFinite() || !ValidExtents(halfExtents)) {
    r.result = NavStatus::InvalidInput;
    return r;
  }
  if (!valid()) {
    r.result = NavStatus::NoMesh;
    return r;
  }
  Impl& q = *impl_;
  Vec3 start, end;
  const dtPolyRef startRef = q.Nearest(from, halfExtents, start);
  const dtPolyRef endRef = q.Nearest(to, halfExtents, end);
  if (!startRef || !endRef) return r;  // NotFound
  const float s[3] = {start.x, start.y, start.z};
  float e[3] = {end.x, end.y, end.z};
  bool cut = false;
  const int npath = q.graph->FindPath(startRef, start, endRef, end, q.path.data(), kMaxPathPolys, cut);
  if (npath == 0) return r;
  const bool partial = q.path[static_cast<std::size_t>(npath) - 1] != endRef;
  // When the chain stops short of endRef, the target moves to the closest point on the last
  // polygon, so the corners end on surface that can be reached.
  if (partial) q.query->closestPointOnPoly(q.path[static_cast<std::size_t>(npath) - 1], e, e, nullptr);
  // String pulling over the graph's own copy of the portals: Detour's corners, without
  // looking every portal up through the tiles.
  float cs[3], ce[3];
  // StraightPath needs its ends inside or on the first and last polygon, so both are clamped to
  // them first.
  if (dtStatusFailed(q.query->closestPointOnPolyBoundary(q.path[0], s, cs)) ||
      dtStatusFailed(q.query->closestPointOnPolyBoundary(q.path[static_cast<std::size_t>(npath) - 1], e, ce)))
    return r;
  // The graph pulls corners through the chain it kept from the FindPath above, so no other search
  // may run on it in between.
  const int ncorners = q.graph->StraightPath({cs[0], cs[1], cs[2]}, {ce[0], ce[1], ce[2]}, q.straight.data(),
                                             static_cast<int>(q.straight.size()));
  if (ncorners == 0) return r;
  r.corners.assign(q.straight.begin(), q.straight.begin() + ncorners);
  r.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  r.result = NavStatus::Ok;
  return r;
}

NavRaycastHit NavQuery::Raycast(const Vec3& from, const Vec3& to, const Vec3& halfExtents) {
  NavRaycastHit r;
  r.position = from;
  if (!from.IsFinite() || !to.IsFinite() || !ValidExtents(halfExtents)) {
    r.status = NavStatus::InvalidInput;
    return r;
  }
  if (!valid()) {
    r.status = NavStatus::NoMesh;
    return r;
  }
  Impl& q = *impl_;
  Vec3 start;
  const dtPolyRef startRef = q.Nearest(from, halfExtents, start);
  if (!startRef) return r;  // NotFound
  const float s[3] = {start.x, start.y, start.z};
  const float e[3] = {to.x, to.y, to.z};
  float t = 0.0f, n[3] = {0, 0, 0};
  int npath = 0;
  if (dtStatusFailed(q.query->raycast(startRef, s, e, &q.filter, &t, n, q.path.data(), &npath, kMaxPathPolys)))
    return r;
  r.status = NavStatus::Ok;
  // Detour sets t to FLT_MAX when no wall is met. Walking from x 0 to x 10, t = 0.25 is a hit that
  // stops at x 2.5; without one k is 1 and the walk ends at x 10.
  r.hit = t <= 1.0f;
  const float k = r.hit ? t : 1.0f;
  Vec3 p{s[0] + (e[0] - s[0]) * k, start.y, s[2] + (e[2] - s[2]) * k};
  if (npath > 0) {
    // The walk is computed in x and z only, so the height comes from the last polygon crossed; if
    // that lookup fails, the start height stays.
    float h = p.y;
    const float pp[3] = {p.x, p.y, p.z};
    if (dtStatusSucceed(q.query->getPolyHeight(q.path[static_cast<std::size_t>(npath) - 1], pp, &h))) p.y = h;
  }
  r.position = p;
  r.normal = r.hit ? Vec3{n[0], n[1], n[2]} : Vec3{};
  r.distance = std::hypot(p.x - start.x, p.z - start.z);
  return r;
}

}  // namespace stackup
