#pragma once
// Bounding-volume tree over the triangles of a mesh collider (in the collider's local,
// already scaled frame). Only candidate search lives here; the exact tests are the callers'.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/geom/DVec3.h"

namespace stackup::geom {

struct Triangle {
  DVec3 a, b, c;
  DVec3 normal;  // unit, from the winding a->b->c (counter-clockwise seen from the front)
};

class TriangleBvh {
 public:
  // Triangles from vertices and index triples; degenerate triangles are dropped.
  TriangleBvh(std::span<const DVec3> vertices, std::span<const std::uint32_t> indices);

  const std::vector<Triangle>& triangles() const { return triangles_; }
  const std::vector<DVec3>& vertices() const { return vertices_; }
  DVec3 boundsMin() const { return nodes_.empty() ? DVec3{} : nodes_[0].min; }
  DVec3 boundsMax() const { return nodes_.empty() ? DVec3{} : nodes_[0].max; }

  // Visit triangles whose boxes, grown by `inflate`, the segment o + d*t (0 <= t <= tMax)
  // touches, nearest boxes first. The visitor may lower tMax; it returns the new value.
  template <class Visit>
  void RayVisit(const DVec3& o, const DVec3& d, double inflate, double tMax, Visit&& visit) const;
  // Visit triangles whose boxes overlap [mn, mx].
  template <class Visit>
  void BoxVisit(const DVec3& mn, const DVec3& mx, Visit&& visit) const;

 private:
  struct Node {
    DVec3 min, max;
    std::uint32_t first = 0, count = 0;  // leaf: triangle range; inner: count == 0
    std::uint32_t right = 0;             // inner: index of the right child (left is next)
  };
  std::uint32_t Build(std::uint32_t first, std::uint32_t count);
  static bool SlabHit(const Node& n, const DVec3& o, const DVec3& inv, double inflate, double tMax, double& tEnter);

  std::vector<DVec3> vertices_;
  std::vector<Triangle> triangles_;
  std::vector<DVec3> centroids_;
  std::vector<Node> nodes_;
};

template <class Visit>
void TriangleBvh::RayVisit(const DVec3& o, const DVec3& d, double inflate, double tMax, Visit&& visit) const {
  if (nodes_.empty()) return;
  const DVec3 inv{d.x != 0 ? 1 / d.x : 1e300, d.y != 0 ? 1 / d.y : 1e300, d.z != 0 ? 1 / d.z : 1e300};
  struct Item {
    std::uint32_t node;
    double t;
  };
  Item stack[64];
  int top = 0;
  double t0;
  if (!SlabHit(nodes_[0], o, inv, inflate, tMax, t0)) return;
  stack[top++] = {0, t0};
  while (top > 0) {
    const Item it = stack[--top];
    if (it.t > tMax) continue;
    const Node& n = nodes_[it.node];
    if (n.count > 0) {
      for (std::uint32_t i = 0; i < n.count; ++i) tMax = visit(n.first + i, tMax);
      continue;
    }
    const std::uint32_t l = it.node + 1, r = n.right;
    double tl, tr;
    const bool hl = SlabHit(nodes_[l], o, inv, inflate, tMax, tl);
    const bool hr = SlabHit(nodes_[r], o, inv, inflate, tMax, tr);
    if (hl && hr && top + 2 <= 64) {
      // Push the far child first so the near one is searched first.
      if (tl <= tr) { stack[top++] = {r, tr}; stack[top++] = {l, tl}; }
      else { stack[top++] = {l, tl}; stack[top++] = {r, tr}; }
    } else if (hl && top < 64) {
      stack[top++] = {l, tl};
    } else if (hr && top < 64) {
      stack[top++] = {r, tr};
    }
  }
}

template <class Visit>
void TriangleBvh::BoxVisit(const DVec3& mn, const DVec3& mx, Visit&& visit) const {
  if (nodes_.empty()) return;
  std::uint32_t stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    if (n.max.x < mn.x || n.min.x > mx.x || n.max.y < mn.y || n.min.y > mx.y || n.max.z < mn.z || n.min.z > mx.z)
      continue;
    if (n.count > 0) {
      for (std::uint32_t i = 0; i < n.count; ++i) visit(n.first + i);
    } else if (top + 2 <= 64) {
      stack[top++] = n.right;
      stack[top++] = static_cast<std::uint32_t>(&n - nodes_.data()) + 1;
    }
  }
}

}  // namespace stackup::geom
