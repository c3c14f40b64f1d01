#pragma once
// The polygon adjacency of one mesh laid out flat for path search. Detour's own search
// looks every neighbour and portal up through the tiles' link lists; on a map of rooms a
// path across the map visits nearly every polygon, and the flat layout makes that several
// times cheaper. Detour's rules (nodes at portal midpoints, the nearest reachable polygon
// when the end cannot be reached), with the distance-to-go weighted by 1.2: a search
// across the benchmark's map of rooms costs about a third less, and the paths, once
// pulled straight, stay within 6% of Detour's (no longer on average). The portals are kept
// too, so the corners are pulled here without a lookup through the tiles. Internal to
// engine/nav.
#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/nav/NavMesh.h"

namespace stackup::navdetail {

class NavGraph {
 public:
  explicit NavGraph(const NavMesh& mesh);

  // Polygons from `startRef` to `endRef` (or to the reachable polygon nearest the end, with
  // `partial` set) written to `out`, start first; returns how many (0 for a bad reference).
  int FindPath(std::uint32_t startRef, const Vec3& start, std::uint32_t endRef, const Vec3& end,
               std::uint32_t* out, int maxPath, bool& partial);
  // Corners of the shortest way through the polygons of the last FindPath from `start` to
  // `end` (inside or on its first and last polygon), as Detour's string pulling makes them,
  // written to `out`; returns how many (at most `maxCorners`), 0 when there is no path.
  int StraightPath(const Vec3& start, const Vec3& end, Vec3* out, int maxCorners) const;

 private:
  int Index(std::uint32_t ref) const;

  const NavMesh* mesh_;
  std::vector<std::uint32_t> refs_;    // node -> polygon reference
  std::vector<int> tileBase_;          // tile index -> its first node
  std::vector<int> edgeStart_;         // node -> first of its edges (one past the last: next node's)
  struct Edge {
    int to;    // neighbour node
    Vec3 mid;  // middle of the portal
  };
  std::vector<Edge> edges_;            // together: the search reads both for every edge
  std::vector<Vec3> edgeLeft_;         // edge -> portal end on the left, going through it
  std::vector<Vec3> edgeRight_;        // edge -> portal end on the right
  // Search state, reused; `stamp_` tells this search's entries from older ones.
  struct Node {
    std::uint32_t stamp = 0;
    std::uint8_t state = 0;  // 1 open, 2 closed
    int parent = -1;
    int via = -1;  // the parent's edge it was reached through
    float cost = 0, total = 0, heuristic = 0;
    Vec3 pos;
  };
  std::vector<Node> nodes_;
  std::vector<std::uint64_t> heap_;  // open list (see OpenEntry)
  std::vector<int> path_;            // nodes of the last path found, start first
  std::uint32_t stamp_ = 0;
};

}  // namespace stackup::navdetail
