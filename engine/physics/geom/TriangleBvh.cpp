/*
 * Builds a tree of bounding boxes over a mesh's triangles and tests rays against single boxes. The
 * constructor filters the triangles, then Build splits their range at the median centroid until
 * the pieces are small. It reorders triangles_ on the way so that each leaf covers a contiguous
 * run; the indices visitors receive therefore follow the built order, not the input order.
 */
#include "engine/physics/geom/TriangleBvh.h"

#include <algorithm>
#include <numeric>

namespace stackup::geom {

namespace {
constexpr std::uint32_t kLeafSize = 4;
}

TriangleBvh::TriangleBvh(std::span<const DVec3> vertices, std::span<const std::uint32_t> indices)
    : vertices_(vertices.begin(), vertices.end()) {
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
    Triangle t{vertices[ia], vertices[ib], vertices[ic], {}};
    const DVec3 n = Cross(t.b - t.a, t.c - t.a);
    // The squared length is (2 * area)^2, so slivers are dropped before a normal is taken from a
    // near-zero vector.
    if (n.SqrLength() <= 1e-24) continue;
    t.normal = n.Normalized();
    triangles_.push_back(t);
  }
  if (triangles_.empty()) return;
  centroids_.reserve(triangles_.size());
  for (const Triangle& t : triangles_) centroids_.push_back((t.a + t.b + t.c) / 3.0);
  nodes_.reserve(2 * triangles_.size() / kLeafSize + 2);
  Build(0, static_cast<std::uint32_t>(triangles_.size()));
  centroids_.clear();
  centroids_.shrink_to_fit();
}

std::uint32_t TriangleBvh::Build(std::uint32_t first, std::uint32_t count) {
  // Nodes are addressed by index because recursion can reallocate nodes_: 20 triangles reserve 12
  // slots but produce 15 nodes.
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  DVec3 mn{1e300, 1e300, 1e300}, mx{-1e300, -1e300, -1e300}, cmn = mn, cmx = mx;
  for (std::uint32_t i = first; i < first + count; ++i) {
    const Triangle& t = triangles_[i];
    mn = Min(mn, Min(t.a, Min(t.b, t.c)));
    mx = Max(mx, Max(t.a, Max(t.b, t.c)));
    cmn = Min(cmn, centroids_[i]);
    cmx = Max(cmx, centroids_[i]);
  }
  nodes_[index].min = mn;
  nodes_[index].max = mx;
  if (count <= kLeafSize) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    return index;
  }
  const DVec3 ext = cmx - cmn;
  const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
  // Splitting by count keeps both halves non-empty even when all centroids coincide, and keeps the
  // tree shallow enough for the visitors' 64-entry stacks.
  const std::uint32_t mid = first + count / 2;
  // Median split on the centroid; sort triangles and centroids together through an order.
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), first);
  std::nth_element(order.begin(), order.begin() + (mid - first), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return centroids_[a][axis] < centroids_[b][axis]; });
  std::vector<Triangle> tris(count);
  std::vector<DVec3> cents(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    tris[i] = triangles_[order[i]];
    cents[i] = centroids_[order[i]];
  }
  std::copy(tris.begin(), tris.end(), triangles_.begin() + first);
  std::copy(cents.begin(), cents.end(), centroids_.begin() + first);
  // The left half must be built first: its root then lands at index + 1, where the visitors look
  // for it without a stored link.
  Build(first, mid - first);
  const std::uint32_t right = Build(mid, first + count - mid);
  nodes_[index].right = right;
  return index;
}

bool TriangleBvh::SlabHit(const Node& n, const DVec3& o, const DVec3& inv, double inflate, double tMax,
                          double& tEnter) {
  double t0 = 0, t1 = tMax;
  for (int a = 0; a < 3; ++a) {
    const double lo = n.min[a] - inflate, hi = n.max[a] + inflate;
    // RayVisit stores 1e300 for a zero direction component, which marks the ray as parallel here.
    if (inv[a] >= 1e300) {
      // Parallel to this slab: inside it (edges included) or never.
      if (o[a] < lo || o[a] > hi) return false;
      continue;
    }
    double ta = (lo - o[a]) * inv[a];
    double tb = (hi - o[a]) * inv[a];
    // A negative direction meets the high side first: o = 10, inv = -0.5, slab 2 to 4 gives 4 and
    // 3, swapped to 3 and 4.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  // Stays 0 when the ray starts inside the grown box.
  tEnter = t0;
  return true;
}

}  // namespace stackup::geom
