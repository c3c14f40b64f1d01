/*
 * Finds the polygon nearest a point by clipping the search box to the bounds of the existing
 * tiles, then letting Detour pass the polygons in that smaller box to a collector that keeps the
 * best. The bounds are gathered once, at construction, so tiles added to the mesh later are not
 * covered.
 */
#include "engine/nav/internal/NearestPoly.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <type_traits>

namespace stackup::navdetail {
namespace {

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>);

// Detour's nearest rule: a point above or below a polygon is as near as its height beyond
// the climb; otherwise the straight distance counts.
class Collect : public dtPolyQuery {
 public:
  Collect(const dtNavMeshQuery& q, const float* centre) : query_(q), centre_(centre) {}
  // Detour may deliver the polygons in several batches, so the best so far lives in members, not
  // locals.
  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      bool over = false;
      query_.closestPointOnPoly(refs[i], centre_, closest, &over);
      float diff[3];
      dtVsub(diff, centre_, closest);
      float d;
      // With a climb of 0.5, a point 2 above a polygon scores 1.5 squared, 2.25, and beats a
      // polygon 1.6 off to the side at 2.56. Within the climb the score is 0.
      if (over) {
        d = dtAbs(diff[1]) - tile->header->walkableClimb;
        d = d > 0 ? d * d : 0;
      } else {
        d = dtVlenSqr(diff);
      }
      // Strictly less, so on a tie the polygon seen first stays.
      if (d < best_) {
        dtVcopy(point, closest);
        best_ = d;
        ref = refs[i];
      }
    }
  }
  dtPolyRef ref = 0;
  float point[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& query_;
  const float* centre_;
  float best_ = FLT_MAX;
};

}  // namespace

NearestPoly::NearestPoly(const dtNavMesh& mesh) {
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    // Tile slots without a header hold no tile.
    if (!t || !t->header) continue;
    const Vec3 lo{t->header->bmin[0], t->header->bmin[1], t->header->bmin[2]};
    const Vec3 hi{t->header->bmax[0], t->header->bmax[1], t->header->bmax[2]};
    // The first tile sets the bounds outright, so the initial values of min_ and max_ never widen
    // them.
    min_ = empty_ ? lo : Vec3{std::min(min_.x, lo.x), std::min(min_.y, lo.y), std::min(min_.z, lo.z)};
    max_ = empty_ ? hi : Vec3{std::max(max_.x, hi.x), std::max(max_.y, hi.y), std::max(max_.z, hi.z)};
    empty_ = false;
  }
}

std::uint32_t NearestPoly::Find(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& centre,
                                const Vec3& halfExtents, Vec3& nearest) const {
  if (empty_) return 0;
  // With tiles from x -50 to 200, a box of 0 ± 5000 shrinks to -50..200, which is centre 75 and
  // half size 125.
  const Vec3 lo{std::max(centre.x - halfExtents.x, min_.x), std::max(centre.y - halfExtents.y, min_.y),
                std::max(centre.z - halfExtents.z, min_.z)};
  const Vec3 hi{std::min(centre.x + halfExtents.x, max_.x), std::min(centre.y + halfExtents.y, max_.y),
                std::min(centre.z + halfExtents.z, max_.z)};
  // Written as a negation so that a NaN bound also ends here.
  if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return 0;  // the box misses every tile
  const float c[3] = {centre.x, centre.y, centre.z};
  const float boxCentre[3] = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  // A hair wider so rounding of the centre and half size cannot drop a tile on the edge.
  const float boxHalf[3] = {(hi.x - lo.x) * 0.5f * 1.0001f + 1e-3f, (hi.y - lo.y) * 0.5f * 1.0001f + 1e-3f,
                            (hi.z - lo.z) * 0.5f * 1.0001f + 1e-3f};
  // Distances are measured from the caller's point, not from the middle of the clipped box, which
  // may lie elsewhere.
  Collect collect(query, c);
  if (dtStatusFailed(query.queryPolygons(boxCentre, boxHalf, &filter, &collect))) return 0;
  // Without a match, nearest is left untouched.
  if (collect.ref) nearest = {collect.point[0], collect.point[1], collect.point[2]};
  return collect.ref;
}

}  // namespace stackup::navdetail
