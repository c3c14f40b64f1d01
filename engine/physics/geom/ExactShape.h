#pragma once
// A collider's shape placed in the world, with exact ray, swept-sphere, overlap and
// closest-point tests in double precision.
//
// Rules shared by every test:
// - A ray or swept sphere that starts inside a convex shape, or within kSkin of its surface,
//   does not hit that shape (a shot continued from a hit point passes on).
// - Touching counts: a ray that grazes an edge or runs along a face hits it.
// - Rays see only the front faces of a triangle mesh and ignore mesh hits nearer than kSkin;
//   swept spheres see both faces and skip a mesh they start touching.
#include <cstdint>
#include <memory>

#include "engine/physics/geom/ConvexHull.h"
#include "engine/physics/geom/DVec3.h"
#include "engine/physics/geom/TriangleBvh.h"

namespace stackup::geom {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Hull, Mesh };

struct ShapeHit {
  double t = 0;   // distance along the (unit) direction
  DVec3 point;    // on the shape's surface
  DVec3 normal;   // unit, out of the shape
};

struct ExactShape {
  static constexpr double kSkin = 5e-5;

  ShapeKind kind = ShapeKind::Box;
  DVec3 position;      // world position of the shape's local origin (its centre)
  DMat3 rotation;      // local -> world
  DVec3 halfExtents;   // box
  double radius = 0;   // sphere, capsule
  double halfHeight = 0;  // capsule: half length of the inner segment
  int axis = 1;        // capsule: 0 x, 1 y, 2 z
  std::shared_ptr<const ConvexHull> hull;   // hull, in local coordinates
  std::shared_ptr<const TriangleBvh> mesh;  // mesh, in local coordinates

  // Ray o + d*t with unit d and 0 <= t <= maxT.
  bool Raycast(const DVec3& o, const DVec3& d, double maxT, ShapeHit& hit) const;
  // Sphere of radius r moved from o along unit d by at most maxT; hit.t is the distance the
  // centre travelled, hit.point the first touching point on the shape.
  bool SphereCast(const DVec3& o, const DVec3& d, double r, double maxT, ShapeHit& hit) const;
  bool OverlapsSphere(const DVec3& c, double r) const;
  // Box with centre c, rotation rot and half extents he.
  bool OverlapsBox(const DVec3& c, const DMat3& rot, const DVec3& he) const;
  // Nearest point of the shape to p (p itself when inside a convex shape).
  DVec3 ClosestPoint(const DVec3& p) const;
  // World-space bounding box.
  void Bounds(DVec3& mn, DVec3& mx) const;
};

// Nearest point of triangle abc to p.
DVec3 ClosestOnTriangle(const DVec3& p, const DVec3& a, const DVec3& b, const DVec3& c);
// Nearest point of segment ab to p.
DVec3 ClosestOnSegment(const DVec3& p, const DVec3& a, const DVec3& b);

}  // namespace stackup::geom
