#pragma once
// Distance between two convex cores (point, segment, box, triangle, hull) by GJK. Rounded
// shapes (spheres, capsules) are a core plus a radius, so their tests compare the core
// distance with the sum of radii.
#include <cstdint>

#include "engine/physics/geom/DVec3.h"

namespace stackup::geom {

class ConvexHull;

struct ConvexCore {
  enum class Kind : std::uint8_t { Point, Segment, Box, Triangle, Hull };
  Kind kind = Kind::Point;
  DVec3 a, b, c;          // point: a; segment: a-b; triangle: a-b-c
  DVec3 centre;           // box and hull: world position of the local origin
  DMat3 rotation;         // box and hull: local -> world
  DVec3 halfExtents;      // box
  const ConvexHull* hull = nullptr;

  static ConvexCore Point(const DVec3& p) { ConvexCore k; k.a = p; return k; }
  static ConvexCore Segment(const DVec3& p, const DVec3& q) { ConvexCore k; k.kind = Kind::Segment; k.a = p; k.b = q; return k; }
  static ConvexCore Triangle(const DVec3& p, const DVec3& q, const DVec3& r) {
    ConvexCore k; k.kind = Kind::Triangle; k.a = p; k.b = q; k.c = r; return k;
  }
  static ConvexCore Box(const DVec3& centre, const DMat3& rot, const DVec3& he) {
    ConvexCore k; k.kind = Kind::Box; k.centre = centre; k.rotation = rot; k.halfExtents = he; return k;
  }
  static ConvexCore Hull(const DVec3& centre, const DMat3& rot, const ConvexHull& h) {
    ConvexCore k; k.kind = Kind::Hull; k.centre = centre; k.rotation = rot; k.hull = &h; return k;
  }

  // Farthest point along d (world).
  DVec3 Support(const DVec3& d) const;
  // Some point of the core.
  DVec3 AnyPoint() const;
};

struct GjkResult {
  double distance = 0;  // 0 when the cores overlap
  DVec3 onA, onB;       // closest points (equal when overlapping, then only approximate)
};

// Distance between the two cores.
GjkResult GjkDistance(const ConvexCore& a, const ConvexCore& b);

}  // namespace stackup::geom
