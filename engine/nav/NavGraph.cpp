#include "engine/nav/internal/NavGraph.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <bit>
#include <functional>

#include "engine/nav/internal/NavMeshImpl.h"

namespace stackup::navdetail {
namespace {

// Weight of the distance-to-go. Detour uses 0.999 (never overestimates, so the shortest
// way through the portals); a little over 1 lets the search head for the goal through
// rooms instead of flooding them (see the header for what it costs in path length). At 1.3
// some short paths come out over 10% longer.
constexpr float kHeuristicScale = 1.2f;

// Open-list entries are one integer: the total's bits over the node. Totals are never
// negative, and such floats order like their bits, so the heap compares plain integers.
std::uint64_t OpenEntry(float total, int node) {
  return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(total)) << 32 | static_cast<std::uint32_t>(node);
}

struct Portal {
  Vec3 left, right, mid;
};

Vec3 Lerp(const float* a, const float* b, float t) {
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// The portal a link crosses: its ends as Detour's string pulling takes them, and its middle,
// where Detour places search nodes.
Portal PortalOf(const dtMeshTile* tile, const dtPoly* poly, const dtLink& link) {
  const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
  const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
  Portal p{{v0[0], v0[1], v0[2]}, {v1[0], v1[1], v1[2]}, {}};
  float tmin = 0.0f, tmax = 1.0f;
  // Links across a tile border cover only part of the edge.
  if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
    const float s = 1.0f / 255.0f;
    tmin = link.bmin * s;
    tmax = link.bmax * s;
    p.left = Lerp(v0, v1, tmin);
    p.right = Lerp(v0, v1, tmax);
  }
  p.mid = Lerp(v0, v1, (tmin + tmax) * 0.5f);
  return p;
}

// Twice the signed area of a, b, c seen from above (Detour's dtTriArea2D).
float TriArea2D(const Vec3& a, const Vec3& b, const Vec3& c) {
  return (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z);
}

// Detour's dtVequal: closer than 1/16384 m.
bool Same(const Vec3& a, const Vec3& b) {
  constexpr float kEps = 1.0f / 16384.0f;
  return (a - b).SqrMagnitude() < kEps * kEps;
}

// Squared distance from p to the segment a-b seen from above.
float SegmentDistanceSqr2D(const Vec3& p, const Vec3& a, const Vec3& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float d = dx * dx + dz * dz;
  float t = dx * (p.x - a.x) + dz * (p.z - a.z);
  if (d > 0) t /= d;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + t * dx - p.x, ez = a.z + t * dz - p.z;
  return ex * ex + ez * ez;
}

}  // namespace

NavGraph::NavGraph(const NavMesh& mesh) : mesh_(&mesh) {
  if (!mesh.valid()) return;
  const dtNavMesh& nav = *mesh.impl()->mesh;
  tileBase_.assign(static_cast<std::size_t>(nav.getMaxTiles()), -1);
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    tileBase_[static_cast<std::size_t>(t)] = static_cast<int>(refs_.size());
    const dtPolyRef base = nav.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i) refs_.push_back(base | static_cast<dtPolyRef>(i));
  }
  edgeStart_.reserve(refs_.size() + 1);
  for (const std::uint32_t ref : refs_) {
    edgeStart_.push_back(static_cast<int>(edges_.size()));
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const dtLink& link = tile->links[l];
      const int to = Index(link.ref);
      if (to < 0) continue;
      const Portal portal = PortalOf(tile, poly, link);
      edges_.push_back({to, portal.mid});
      edgeLeft_.push_back(portal.left);
      edgeRight_.push_back(portal.right);
    }
  }
  edgeStart_.push_back(static_cast<int>(edges_.size()));
  nodes_.resize(refs_.size());
}

int NavGraph::Index(std::uint32_t ref) const {
  if (!ref || !mesh_->valid()) return -1;
  unsigned int salt = 0, it = 0, ip = 0;
  mesh_->impl()->mesh->decodePolyId(ref, salt, it, ip);
  if (it >= tileBase_.size() || tileBase_[it] < 0) return -1;
  const int index = tileBase_[it] + static_cast<int>(ip);
  return index < static_cast<int>(refs_.size()) && refs_[static_cast<std::size_t>(index)] == ref ? index : -1;
}

int NavGraph::FindPath(std::uint32_t startRef, const Vec3& start, std::uint32_t endRef, const Vec3& end,
                       std::uint32_t* out, int maxPath, bool& partial) {
  partial = false;
  const int from = Index(startRef), goal = Index(endRef);
  if (from < 0 || goal < 0 || maxPath < 1) return 0;
  if (++stamp_ == 0) {  // wrapped: forget every node
    for (Node& n : nodes_) n.stamp = 0;
    stamp_ = 1;
  }
  auto node = [&](int i) -> Node& {
    Node& n = nodes_[static_cast<std::size_t>(i)];
    if (n.stamp != stamp_) n = Node{stamp_, 0, -1, -1, 0, 0, 0, {}};
    return n;
  };
  const auto later = std::greater<>();
  heap_.clear();
  path_.clear();
  Node& s = node(from);
  s.pos = start;
  s.total = Distance(start, end) * kHeuristicScale;
  s.state = 1;
  heap_.push_back(OpenEntry(s.total, from));
  int best = from;
  float bestHeuristic = s.total;
  int reached = -1;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const std::uint64_t top = heap_.back();
    heap_.pop_back();
    const int cur = static_cast<int>(static_cast<std::uint32_t>(top));
    Node& c = nodes_[static_cast<std::size_t>(cur)];
    if (c.state != 1 || top != OpenEntry(c.total, cur)) continue;  // stale entry
    c.state = 2;
    if (cur == goal) {
      reached = cur;
      break;
    }
    for (int e = edgeStart_[static_cast<std::size_t>(cur)]; e < edgeStart_[static_cast<std::size_t>(cur) + 1]; ++e) {
      const Edge& edge = edges_[static_cast<std::size_t>(e)];
      const int nb = edge.to;
      if (nb == c.parent) continue;
      Node& n = node(nb);
      const bool fresh = n.state == 0;
      if (fresh) {
        // A node keeps the portal it was first reached through, as in Detour.
        n.pos = edge.mid;
        n.heuristic = nb == goal ? 0.0f : Distance(n.pos, end) * kHeuristicScale;
      }
      float cost = c.cost + Distance(c.pos, n.pos);
      if (nb == goal) cost += Distance(n.pos, end);
      const float heuristic = n.heuristic;
      const float total = cost + heuristic;
      if (!fresh && total >= n.total) continue;
      n.parent = cur;
      n.via = e;
      n.cost = cost;
      n.total = total;
      n.state = 1;
      heap_.push_back(OpenEntry(total, nb));
      std::push_heap(heap_.begin(), heap_.end(), later);
      if (heuristic < bestHeuristic) {
        bestHeuristic = heuristic;
        best = nb;
      }
    }
  }
  if (reached < 0) {
    partial = true;
    reached = best;
  }
  int count = 0;
  for (int i = reached; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) ++count;
  // Too long for the buffer: keep the start of the way.
  int skip = std::max(0, count - maxPath);
  int write = std::min(count, maxPath) - 1;
  path_.resize(static_cast<std::size_t>(write) + 1);
  for (int i = reached; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    if (skip > 0) {
      --skip;
      continue;
    }
    path_[static_cast<std::size_t>(write)] = i;
    out[write--] = refs_[static_cast<std::size_t>(i)];
  }
  if (count > maxPath) partial = true;
  return std::min(count, maxPath);
}

int NavGraph::StraightPath(const Vec3& start, const Vec3& end, Vec3* out, int maxCorners) const {
  const int count = static_cast<int>(path_.size());
  if (count < 1 || maxCorners < 1) return 0;
  int n = 0;
  // A corner on top of the last one is not a new corner.
  auto append = [&](const Vec3& p) {
    if (n > 0 && Same(out[n - 1], p)) return true;
    out[n++] = p;
    return n < maxCorners;
  };
  if (!append(start)) return n;
  // The portal from path[i] to path[i + 1]: the edge the search came through, which is the
  // first link between the two, as Detour takes it.
  auto portal = [&](int i, Vec3& left, Vec3& right) {
    const std::size_t e = static_cast<std::size_t>(nodes_[static_cast<std::size_t>(path_[static_cast<std::size_t>(i) + 1])].via);
    left = edgeLeft_[e];
    right = edgeRight_[e];
  };
  if (count > 1) {
    // Detour's funnel, step for step, so the corners are the ones its string pulling gives.
    Vec3 apex = start, portalLeft = start, portalRight = start;
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    for (int i = 0; i < count; ++i) {
      Vec3 left, right;
      if (i + 1 < count) {
        portal(i, left, right);
        // Starting right on the first portal: go on to the next.
        if (i == 0 && SegmentDistanceSqr2D(apex, left, right) < 0.001f * 0.001f) continue;
      } else {
        left = right = end;
      }
      if (TriArea2D(apex, portalRight, right) <= 0.0f) {
        if (Same(apex, portalRight) || TriArea2D(apex, portalLeft, right) > 0.0f) {
          portalRight = right;
          rightIndex = i;
        } else {
          apex = portalLeft;
          apexIndex = leftIndex;
          if (!append(apex)) return n;
          portalLeft = portalRight = apex;
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
      if (TriArea2D(apex, portalLeft, left) >= 0.0f) {
        if (Same(apex, portalLeft) || TriArea2D(apex, portalRight, left) < 0.0f) {
          portalLeft = left;
          leftIndex = i;
        } else {
          apex = portalRight;
          apexIndex = rightIndex;
          if (!append(apex)) return n;
          portalLeft = portalRight = apex;
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
    }
  }
  append(end);
  return n;
}

}  // namespace stackup::navdetail
