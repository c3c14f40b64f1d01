#pragma once
// A box tree over collider bounds, built in one go and stored flat (nodes side by side in
// one array, boxes in float rounded outward), so a query walks memory it mostly has in
// cache. Rebuilt, not updated: the physics keeps one for still scenery and one for what
// moves, and rebuilds each when it has changed.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/geom/DVec3.h"

namespace stackup::geom {

class AabbTree {
 public:
  struct Item {
    DVec3 mn, mx;
    std::uint32_t id;
    std::uint32_t layers = ~0u;  // bit n: found by searches for layer n
  };

  // Replace the contents.
  void Build(std::vector<Item> items);
  void Clear();
  std::size_t size() const { return ids_.size(); }

  // Ids whose boxes, grown by `inflate`, the segment o + d*t (0 <= t <= limit) touches,
  // nearer boxes first; visit(id, limit) returns the (possibly lowered) limit. Branches
  // holding no item of `layers` are not entered (their items may still be visited).
  template <class Visit>
  double RayVisit(const DVec3& o, const DVec3& d, double inflate, double limit, Visit&& visit,
                  std::uint32_t layers = ~0u) const;
  // Ids whose boxes overlap [mn, mx]; visit(id) returns true to stop. True when stopped.
  template <class Visit>
  bool BoxVisit(const DVec3& mn, const DVec3& mx, Visit&& visit, std::uint32_t layers = ~0u) const;

 private:
  struct Node {
    float mn[3], mx[3];
    std::uint32_t first;  // leaf: first id; inner: index of the right child (left is next)
    std::uint32_t count;  // leaf: number of ids; inner: 0
    std::uint32_t layers;  // every item's layers, together
  };
  std::uint32_t BuildRange(std::vector<Item>& items, std::uint32_t first, std::uint32_t count);
  static bool Enter(const Node& n, const double o[3], const double d[3], const double inv[3], double inflate,
                    double limit, double& t) {
    double t0 = 0, t1 = limit;
    for (int a = 0; a < 3; ++a) {
      const double lo = n.mn[a] - inflate, hi = n.mx[a] + inflate;
      if (d[a] == 0) {
        if (o[a] < lo || o[a] > hi) return false;
        continue;
      }
      double ta = (lo - o[a]) * inv[a], tb = (hi - o[a]) * inv[a];
      if (ta > tb) std::swap(ta, tb);
      if (ta > t0) t0 = ta;
      if (tb < t1) t1 = tb;
      if (t0 > t1) return false;
    }
    t = t0;
    return true;
  }

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> ids_;
};

template <class Visit>
double AabbTree::RayVisit(const DVec3& o, const DVec3& d, double inflate, double limit, Visit&& visit,
                          std::uint32_t layers) const {
  if (nodes_.empty() || !(nodes_[0].layers & layers)) return limit;
  const double org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
  const double inv[3] = {d.x != 0 ? 1 / d.x : 0, d.y != 0 ? 1 / d.y : 0, d.z != 0 ? 1 / d.z : 0};
  struct Item2 {
    std::uint32_t node;
    double t;
  };
  Item2 stack[96];
  int top = 0;
  double t0;
  if (!Enter(nodes_[0], org, dir, inv, inflate, limit, t0)) return limit;
  stack[top++] = {0, t0};
  while (top > 0) {
    const Item2 it = stack[--top];
    if (it.t > limit) continue;
    const Node& n = nodes_[it.node];
    if (n.count > 0) {
      for (std::uint32_t i = 0; i < n.count; ++i) limit = visit(ids_[n.first + i], limit);
      continue;
    }
    const std::uint32_t l = it.node + 1, r = n.first;
    double tl = 0, tr = 0;
    const bool hl = (nodes_[l].layers & layers) && Enter(nodes_[l], org, dir, inv, inflate, limit, tl);
    const bool hr = (nodes_[r].layers & layers) && Enter(nodes_[r], org, dir, inv, inflate, limit, tr);
    if (hl && hr) {
      // The far child goes first on the stack so the near one is searched first.
      if (tl <= tr) {
        stack[top++] = {r, tr};
        stack[top++] = {l, tl};
      } else {
        stack[top++] = {l, tl};
        stack[top++] = {r, tr};
      }
    } else if (hl) {
      stack[top++] = {l, tl};
    } else if (hr) {
      stack[top++] = {r, tr};
    }
  }
  return limit;
}

template <class Visit>
bool AabbTree::BoxVisit(const DVec3& mn, const DVec3& mx, Visit&& visit, std::uint32_t layers) const {
  if (nodes_.empty()) return false;
  std::uint32_t stack[96];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const std::uint32_t index = stack[--top];
    const Node& n = nodes_[index];
    if (!(n.layers & layers)) continue;
    if (n.mx[0] < mn.x || n.mn[0] > mx.x || n.mx[1] < mn.y || n.mn[1] > mx.y || n.mx[2] < mn.z || n.mn[2] > mx.z)
      continue;
    if (n.count > 0) {
      for (std::uint32_t i = 0; i < n.count; ++i)
        if (visit(ids_[n.first + i])) return true;
    } else {
      stack[top++] = n.first;
      stack[top++] = index + 1;
    }
  }
  return false;
}

}  // namespace stackup::geom
