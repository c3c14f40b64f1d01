#include "engine/nav/internal/NavGraph.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <functional>

#include "engine/nav/internal/NavMeshImpl.h"

namespace stackup::navdetail {
namespace {

// Weight of the distance-to-go. Detour uses 0.999 (never overestimates, so the shortest
// way through the portals); a little over 1 lets the search head for the goal through
// rooms instead of flooding them (see the header for what it costs in path length).
constexpr float kHeuristicScale = 1.1f;

// Middle of the portal a link crosses, as Detour places search nodes.
Vec3 PortalMiddle(const dtMeshTile* tile, const dtPoly* poly, const dtLink& link) {
  const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
  const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
  float tmin = 0.0f, tmax = 1.0f;
  // Links across a tile border cover only part of the edge.
  if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
    tmin = static_cast<float>(link.bmin) / 255.0f;
    tmax = static_cast<float>(link.bmax) / 255.0f;
  }
  const float t = (tmin + tmax) * 0.5f;
  return {v0[0] + (v1[0] - v0[0]) * t, v0[1] + (v1[1] - v0[1]) * t, v0[2] + (v1[2] - v0[2]) * t};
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
    edgeStart_.push_back(static_cast<int>(edgeTo_.size()));
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const dtLink& link = tile->links[l];
      const int to = Index(link.ref);
      if (to < 0) continue;
      edgeTo_.push_back(to);
      edgeMid_.push_back(PortalMiddle(tile, poly, link));
    }
  }
  edgeStart_.push_back(static_cast<int>(edgeTo_.size()));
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
    if (n.stamp != stamp_) n = Node{stamp_, 0, -1, 0, 0, 0, {}};
    return n;
  };
  const auto later = std::greater<>();
  heap_.clear();
  Node& s = node(from);
  s.pos = start;
  s.total = Distance(start, end) * kHeuristicScale;
  s.state = 1;
  heap_.emplace_back(s.total, from);
  int best = from;
  float bestHeuristic = s.total;
  int reached = -1;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const auto [f, cur] = heap_.back();
    heap_.pop_back();
    Node& c = nodes_[static_cast<std::size_t>(cur)];
    if (c.state != 1 || f != c.total) continue;  // stale entry
    c.state = 2;
    if (cur == goal) {
      reached = cur;
      break;
    }
    for (int e = edgeStart_[static_cast<std::size_t>(cur)]; e < edgeStart_[static_cast<std::size_t>(cur) + 1]; ++e) {
      const int nb = edgeTo_[static_cast<std::size_t>(e)];
      if (nb == c.parent) continue;
      Node& n = node(nb);
      const bool fresh = n.state == 0;
      if (fresh) {
        // A node keeps the portal it was first reached through, as in Detour.
        n.pos = edgeMid_[static_cast<std::size_t>(e)];
        n.heuristic = nb == goal ? 0.0f : Distance(n.pos, end) * kHeuristicScale;
      }
      float cost = c.cost + Distance(c.pos, n.pos);
      if (nb == goal) cost += Distance(n.pos, end);
      const float heuristic = n.heuristic;
      const float total = cost + heuristic;
      if (!fresh && total >= n.total) continue;
      n.parent = cur;
      n.cost = cost;
      n.total = total;
      n.state = 1;
      heap_.emplace_back(total, nb);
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
  for (int i = reached; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    if (skip > 0) {
      --skip;
      continue;
    }
    out[write--] = refs_[static_cast<std::size_t>(i)];
  }
  if (count > maxPath) partial = true;
  return std::min(count, maxPath);
}

}  // namespace stackup::navdetail
