/*
 * Answers ray, swept-sphere, overlap, closest-point and bounds queries against one placed shape.
 * Apart from Bounds, each query carries its world input into the shape's local frame, switches on
 * kind, and works there; hit points and normals are then rotated back, while t needs no conversion
 * because rotation keeps lengths. The ray helpers write t only on a hit within maxT, so callers
 * pass the best distance so far and end up with the nearest hit. Sphere sweeps are turned into
 * rays against a shape grown by the radius, and GjkDistance supplies the hull distances that plane
 * tests cannot settle.
 */
#include "engine/physics/geom/ExactShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/geom/Gjk.h"

namespace stackup::geom {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

DVec3 Axis(int i) { return i == 0 ? DVec3{1, 0, 0} : (i == 1 ? DVec3{0, 1, 0} : DVec3{0, 0, 1}); }

// Entry of a ray from outside into a sphere. The quadratic is solved in the form that does
// not cancel for far origins.
bool RaySphereEntry(const DVec3& o, const DVec3& d, const DVec3& centre, double r, double maxT, double& t) {
  const DVec3 m = o - centre;
  const double b = Dot(m, d);
  const double c = m.SqrLength() - r * r;
  // Rejects origins inside or on the sphere and rays heading away from it. What remains has b
  // negative, so the denominator below adds two non-negative terms. The quadratic has no leading
  // coefficient because d is taken to be unit.
  if (c <= 0 || b >= 0) return false;
  const double disc = b * b - c;
  if (disc < 0) return false;
  // The nearer root. From 10 units away, aimed at the centre with r = 1: b = -10, c = 99, disc =
  // 1, so t = 99 / 11 = 9.
  const double tt = c / (-b + std::sqrt(disc));
  if (tt > maxT) return false;
  t = tt;
  return true;
}

// Entry of a ray from outside into the capsule around segment ab (radius r).
bool RayCapsuleEntry(const DVec3& o, const DVec3& d, const DVec3& a, const DVec3& b, double r, double maxT,
                     double& t) {
  bool hit = false;
  double best = maxT;
  const DVec3 ab = b - a;
  const double len2 = ab.SqrLength();
  // A segment of zero length has no direction, so only the sphere at a is tested.
  if (len2 > 0) {
    const double len = std::sqrt(len2);
    const DVec3 u = ab / len;
    const DVec3 m = o - a;
    // Removing the part along the axis leaves a ray against a circle in the plane across it. pd is
    // usually shorter than d, so qa has to stay in the quadratic.
    const DVec3 pm = m - u * Dot(m, u);
    const DVec3 pd = d - u * Dot(d, u);
    const double qa = pd.SqrLength();
    const double qb = Dot(pm, pd);
    const double qc = pm.SqrLength() - r * r;
    // A ray parallel to the axis, or one starting within the infinite cylinder, can enter the
    // capsule only through an end, which the spheres below cover.
    if (qa > 0 && qc > 0 && qb < 0) {
      const double disc = qb * qb - qa * qc;
      if (disc >= 0) {
        const double tt = qc / (-qb + std::sqrt(disc));
        // s is the position along the axis. An entry beyond either end belongs to the infinite
        // cylinder, not to the capsule.
        const double s = Dot(m + d * tt, u);
        if (tt <= best && s >= 0 && s <= len) {
          best = tt;
          hit = true;
        }
      }
    }
  }
  double ts;
  if (RaySphereEntry(o, d, a, r, best, ts)) best = ts, hit = true;
  if (len2 > 0 && RaySphereEntry(o, d, b, r, best, ts)) best = ts, hit = true;
  if (hit) t = best;
  return hit;
}

// Ray against triangle abc (Moller-Trumbore in double). Front faces only unless twoSided.
bool RayTriangle(const DVec3& o, const DVec3& d, const Triangle& tri, double minT, double maxT, bool twoSided,
                 double& t) {
  const DVec3 e1 = tri.b - tri.a, e2 = tri.c - tri.a;
  const DVec3 p = Cross(d, e2);
  const double det = Dot(e1, p);
  // det equals -Dot(d, Cross(e1, e2)): positive when the ray runs against the winding normal, zero
  // when it is parallel to the plane or the triangle has no area.
  if (det == 0 || (!twoSided && det < 0)) return false;
  const double inv = 1 / det;
  const DVec3 s = o - tri.a;
  const double u = Dot(s, p) * inv;
  // u and v are the weights of corners b and c. The limits are inclusive, so a point exactly on an
  // edge counts.
  if (u < 0 || u > 1) return false;
  const DVec3 q = Cross(s, e1);
  const double v = Dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  const double tt = Dot(e2, q) * inv;
  if (tt < minT || tt > maxT) return false;
  t = tt;
  return true;
}

// Point p on the plane of a convex polygon (loop counter-clockwise around n) lies inside it.
bool InsidePolygon(const DVec3& p, const ConvexHull& hull, const HullFace& f) {
  const auto& v = hull.vertices();
  for (std::size_t i = 0; i < f.loop.size(); ++i) {
    const DVec3& a = v[f.loop[i]];
    const DVec3& b = v[f.loop[(i + 1) % f.loop.size()]];
    // The inside lies to the left of each edge of a counter-clockwise loop, so one negative result
    // is enough to reject. A point on an edge gives zero and stays inside.
    if (Dot(Cross(b - a, p - a), f.normal) < 0) return false;
  }
  return true;
}

// A point inside the box comes back unchanged, so callers that compare the distance with a radius
// also catch centres inside.
DVec3 ClosestOnBox(const DVec3& p, const DVec3& he) {
  return {std::clamp(p.x, -he.x, he.x), std::clamp(p.y, -he.y, he.y), std::clamp(p.z, -he.z, he.z)};
}

// The inner segment is centred on the local origin. With halfHeight 0 both ends coincide and the
// capsule tests act on a plain sphere.
DVec3 CapsuleA(const ExactShape& s) { return Axis(s.axis) * -s.halfHeight; }
DVec3 CapsuleB(const ExactShape& s) { return Axis(s.axis) * s.halfHeight; }

// Swept sphere against a triangle (either face), as a ray against the triangle grown by r.
bool SweepTriangle(const DVec3& o, const DVec3& d, double r, const Triangle& tri, double maxT, double& t) {
  bool hit = false;
  double best = maxT;
  // The centre first meets the face on the side it starts from, so the triangle is lifted that way
  // by r. For a triangle at z = 0, a start at z = 5 and r = 1, the lifted copy is at z = 1 and a
  // straight drop gives t = 4.
  const double side = Dot(tri.normal, o - tri.a) >= 0 ? 1.0 : -1.0;
  const DVec3 off = tri.normal * (side * r);
  const Triangle lifted{tri.a + off, tri.b + off, tri.c + off, tri.normal * side};
  double tt;
  // Two-sided, because the lifted copy keeps the original winding even when side is -1. The three
  // capsules then add the rounded border.
  if (RayTriangle(o, d, lifted, 0, best, true, tt)) best = tt, hit = true;
  if (RayCapsuleEntry(o, d, tri.a, tri.b, r, best, tt)) best = tt, hit = true;
  if (RayCapsuleEntry(o, d, tri.b, tri.c, r, best, tt)) best = tt, hit = true;
  if (RayCapsuleEntry(o, d, tri.c, tri.a, r, best, tt)) best = tt, hit = true;
  if (hit) t = best;
  return hit;
}

bool MeshTouchesSphere(const TriangleBvh& mesh, const DVec3& c, double r) {
  bool touch = false;
  const DVec3 e{r, r, r};
  mesh.BoxVisit(c - e, c + e, [&](std::uint32_t i) {
    // The callback has no result with which to end the visit, so the flag just skips the work for
    // later triangles.
    if (touch) return;
    const Triangle& t = mesh.triangles()[i];
    if ((ClosestOnTriangle(c, t.a, t.b, t.c) - c).SqrLength() <= r * r) touch = true;
  });
  return touch;
}

// Separating-axis test of the box [-a, a] against the box with centre t, axes R (columns,
// in the first box's frame) and half extents b.
bool BoxesOverlap(const DVec3& a, const DVec3& t, const DMat3& rot, const DVec3& b) {
  constexpr double kEps = 1e-12;
  double R[3][3], AR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = rot.c[j][i];
      // The small addition keeps nearly parallel edges, whose cross product is almost zero, from
      // reporting a gap that is only rounding. It tips close cases toward overlap.
      AR[i][j] = std::abs(R[i][j]) + kEps;
    }
  // Fifteen axes are tried: three from each box and nine edge cross products. One axis with a gap
  // proves the boxes apart; the strict comparisons let touching boxes overlap.
  for (int i = 0; i < 3; ++i) {
    const double rb = b.x * AR[i][0] + b.y * AR[i][1] + b.z * AR[i][2];
    if (std::abs(t[i]) > a[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const double ra = a.x * AR[0][j] + a.y * AR[1][j] + a.z * AR[2][j];
    const double tj = t.x * R[0][j] + t.y * R[1][j] + t.z * R[2][j];
    if (std::abs(tj) > ra + b[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const double ra = a[i1] * AR[i2][j] + a[i2] * AR[i1][j];
      const double rb = b[j1] * AR[i][j2] + b[j2] * AR[i][j1];
      // The centre offset along the cross product of axis i of the first box and axis j of the
      // second. The axis is not unit, but ra and rb carry the same scale, so the comparison holds.
      const double tt = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (tt > ra + rb) return false;
    }
  }
  return true;
}

// Triangle (in the box's frame) against the box [-he, he].
bool TriangleBoxOverlap(const DVec3& v0, const DVec3& v1, const DVec3& v2, const DVec3& he) {
  // The box's own axes come first, being the cheapest: they compare the triangle's bounds with the
  // box.
  for (int i = 0; i < 3; ++i) {
    const double mn = std::min({v0[i], v1[i], v2[i]}), mx = std::max({v0[i], v1[i], v2[i]});
    if (mn > he[i] || mx < -he[i]) return false;
  }
  const DVec3 e[3] = {v1 - v0, v2 - v1, v0 - v2};
  const DVec3 n = Cross(e[0], e[1]);
  {
    // r is how far the box reaches along n, against the plane's offset from the box centre. Both
    // scale with the length of n, so it need not be unit.
    const double r = he.x * std::abs(n.x) + he.y * std::abs(n.y) + he.z * std::abs(n.z);
    if (std::abs(Dot(n, v0)) > r) return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const DVec3 ax = Cross(Axis(i), e[j]);
      // An edge parallel to a box axis gives a vanishing cross product with no usable direction,
      // so it is skipped.
      if (ax.SqrLength() < 1e-24) continue;
      const double p0 = Dot(ax, v0), p1 = Dot(ax, v1), p2 = Dot(ax, v2);
      const double r = he.x * std::abs(ax.x) + he.y * std::abs(ax.y) + he.z * std::abs(ax.z);
      if (std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r) return false;
    }
  return true;
}

}  // namespace

DVec3 ClosestOnSegment(const DVec3& p, const DVec3& a, const DVec3& b) {
  const DVec3 ab = b - a;
  const double l2 = ab.SqrLength();
  if (l2 <= 0) return a;
  // Clamping sends points beyond an end to that end: for a segment from x = 0 to x = 4 and p at x
  // = 6, 24 / 16 = 1.5 becomes 1, which is b.
  const double t = std::clamp(Dot(p - a, ab) / l2, 0.0, 1.0);
  return a + ab * t;
}

DVec3 ClosestOnTriangle(const DVec3& p, const DVec3& a, const DVec3& b, const DVec3& c) {
  // Finds which feature of the triangle p is nearest to, trying corners and edges in turn and
  // leaving the interior for last. The dot products are reused from test to test, so the order of
  // the steps matters.
  const DVec3 ab = b - a, ac = c - a, ap = p - a;
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const DVec3 bp = p - b;
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  // vc not above zero puts p on or beyond edge ab. With a at the origin, b = (4, 0, 0), c = (0, 4,
  // 0) and p = (1, -2, 0), d1 = 4 and d3 = -12, so the point is a quarter along ab.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const DVec3 cp = p - c;
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Inside, the three areas become weights. For the same triangle and p = (1, 1, 5), va = 128 and
  // vb = vc = 64, so b and c each weigh 0.25 and the result is (1, 1, 0).
  const double denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// --- rays ----------------------------------------------------------------------------------

bool ExactShape::Raycast(const DVec3& wo, const DVec3& wd, double maxT, ShapeHit& hit) const {
  const DVec3 o = rotation.TransposeMul(wo - position);
  const DVec3 d = rotation.TransposeMul(wd);
  // The mesh case compares new hits with t, so it has to start at infinity.
  double t = kInf;
  DVec3 n;
  switch (kind) {
    case ShapeKind::Box: {
      const DVec3& he = halfExtents;
      if (std::abs(o.x) <= he.x + kSkin && std::abs(o.y) <= he.y + kSkin && std::abs(o.z) <= he.z + kSkin)
        return false;
      double tEnter = -kInf, tExit = kInf;
      int axisEnter = -1;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces never crosses them: it either starts between them or
        // misses. Handling it here also avoids dividing by zero.
        if (d[i] == 0) {
          if (o[i] < -he[i] || o[i] > he[i]) return false;
          continue;
        }
        double t1 = (-he[i] - o[i]) / d[i], t2 = (he[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The box is entered at the last of the near crossings and left at the first of the far
        // ones. When two axes tie at an edge, the lower axis supplies the normal.
        if (t1 > tEnter) tEnter = t1, axisEnter = i;
        tExit = std::min(tExit, t2);
      }
      if (axisEnter < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxT) return false;
      t = tEnter;
      n = Axis(axisEnter) * (d[axisEnter] > 0 ? -1.0 : 1.0);
      DVec3 p = o + d * t;
      p[axisEnter] = he[axisEnter] * n[axisEnter];  // on the face plane exactly
      hit = {t, position + rotation * p, rotation * n};
      return true;
    }
    case ShapeKind::Sphere: {
      if (o.SqrLength() <= (radius + kSkin) * (radius + kSkin)) return false;
      if (!RaySphereEntry(o, d, {}, radius, maxT, t)) return false;
      n = (o + d * t).Normalized();
      hit = {t, position + rotation * (n * radius), rotation * n};
      return true;
    }
    case ShapeKind::Capsule: {
      const DVec3 a = CapsuleA(*this), b = CapsuleB(*this);
      if ((ClosestOnSegment(o, a, b) - o).SqrLength() <= (radius + kSkin) * (radius + kSkin)) return false;
      if (!RayCapsuleEntry(o, d, a, b, radius, maxT, t)) return false;
      const DVec3 p = o + d * t;
      const DVec3 s = ClosestOnSegment(p, a, b);
      n = (p - s).Normalized();
      // The point is built outward from the segment rather than taken from o + d * t, so rounding
      // in a long t does not move it off the surface.
      hit = {t, position + rotation * (s + n * radius), rotation * n};
      return true;
    }
    case ShapeKind::Hull: {
      if (hull->MaxPlaneDistance(o) <= kSkin) return false;
      double tEnter = -kInf, tExit = kInf;
      const HullFace* enter = nullptr;
      for (const HullFace& f : hull->faces()) {
        const double denom = Dot(f.normal, d);
        const double dist = Dot(f.normal, o) - f.offset;
        if (denom == 0) {
          if (dist > 0) return false;
          continue;
        }
        const double tt = -dist / denom;
        // Faces turned against the ray bound where it enters, the others where it leaves. The hull
        // is hit only if the last entry comes no later than the first exit.
        if (denom < 0) {
          if (tt > tEnter) tEnter = tt, enter = &f;
        } else {
          tExit = std::min(tExit, tt);
        }
      }
      if (!enter || tEnter > tExit || tEnter < 0 || tEnter > maxT) return false;
      t = tEnter;
      DVec3 p = o + d * t;
      // Slides the point along the normal onto the face plane, removing the rounding left by o + d
      // * t.
      p -= enter->normal * (Dot(enter->normal, p) - enter->offset);
      hit = {t, position + rotation * p, rotation * enter->normal};
      return true;
    }
    case ShapeKind::Mesh: {
      const Triangle* best = nullptr;
      mesh->RayVisit(o, d, 0, maxT, [&](std::uint32_t i, double tMax) {
        const Triangle& tri = mesh->triangles()[i];
        double tt;
        if (RayTriangle(o, d, tri, kSkin, tMax, false, tt) && tt < t) {
          t = tt;
          best = &tri;
        }
        // Passes the nearest hit back as the new limit.
        return std::min(tMax, t);
      });
      if (!best) return false;
      hit = {t, position + rotation * (o + d * t), rotation * best->normal};
      return true;
    }
  }
  return false;
}

// --- swept spheres -------------------------------------------------------------------------

bool ExactShape::SphereCast(const DVec3& wo, const DVec3& wd, double r, double maxT, ShapeHit& hit) const {
  // With no radius the ray rules apply, so a mesh is then hit on its front faces only.
  if (r <= 0) return Raycast(wo, wd, maxT, hit);
  const DVec3 o = rotation.TransposeMul(wo - position);
  const DVec3 d = rotation.TransposeMul(wd);
  const double touch = (r + kSkin) * (r + kSkin);
  double t = maxT;
  bool found = false;
  DVec3 contact;  // local, on the shape
  switch (kind) {
    case ShapeKind::Box: {
      const DVec3& he = halfExtents;
      if ((ClosestOnBox(o, he) - o).SqrLength() <= touch) return false;
      // Faces grown by r, then the twelve edges as capsules (their ends cover the corners).
      for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        // Only the face turned toward the motion can be met first. With he = 1, r = 0.5, a start
        // at -5 and motion along +x, the plane is at -1.5 and tt = 3.5.
        const double plane = d[i] > 0 ? -(he[i] + r) : he[i] + r;
        const double tt = (plane - o[i]) / d[i];
        if (tt < 0 || tt > t) continue;
        const DVec3 p = o + d * tt;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // Outside the flat face the grown box is rounded, so such crossings are left to the edge
        // capsules.
        if (std::abs(p[j]) <= he[j] && std::abs(p[k]) <= he[k]) t = tt, found = true;
      }
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2)
          for (int sk = -1; sk <= 1; sk += 2) {
            DVec3 a, b;
            a[i] = -he[i];
            b[i] = he[i];
            a[j] = b[j] = sj * he[j];
            a[k] = b[k] = sk * he[k];
            double tt;
            if (RayCapsuleEntry(o, d, a, b, r, t, tt)) t = tt, found = true;
          }
      }
      if (!found) return false;
      contact = ClosestOnBox(o + d * t, he);
      break;
    }
    case ShapeKind::Sphere: {
      if (o.SqrLength() <= (radius + r + kSkin) * (radius + r + kSkin)) return false;
      if (!RaySphereEntry(o, d, {}, radius + r, maxT, t)) return false;
      // The centre stops at radius + r, but the contact lies on this shape: with radius 2 and r =
      // 1, the centre stops 3 from the origin and the contact is 2 from it.
      contact = (o + d * t).Normalized() * radius;
      break;
    }
    case ShapeKind::Capsule: {
      const DVec3 a = CapsuleA(*this), b = CapsuleB(*this);
      const double rr = radius + r + kSkin;
      if ((ClosestOnSegment(o, a, b) - o).SqrLength() <= rr * rr) return false;
      if (!RayCapsuleEntry(o, d, a, b, radius + r, maxT, t)) return false;
      const DVec3 c = o + d * t;
      const DVec3 s = ClosestOnSegment(c, a, b);
      contact = s + (c - s).Normalized() * radius;
      break;
    }
    case ShapeKind::Hull: {
      if (hull->MaxPlaneDistance(o) <= 0) return false;
      // Plane distance falls short of the true distance near edges and corners, so the starting
      // gap is measured with GJK once o is known to be outside.
      const GjkResult g = GjkDistance(ConvexCore::Point(o), ConvexCore::Hull({}, DMat3{}, *hull));
      if (g.distance <= r + kSkin) return false;
      const auto& v = hull->vertices();
      const HullFace* face = nullptr;
      for (const HullFace& f : hull->faces()) {
        const double denom = Dot(f.normal, d);
        if (denom >= 0) continue;
        // Solves for the centre reaching the face plane pushed out by r. Stepping back by r along
        // the normal then gives the touching point to test against the polygon.
        const double tt = (f.offset + r - Dot(f.normal, o)) / denom;
        if (tt < 0 || tt > t) continue;
        if (InsidePolygon(o + d * tt - f.normal * r, *hull, f)) t = tt, found = true, face = &f;
      }
      const std::pair<std::uint32_t, std::uint32_t>* edge = nullptr;
      for (const auto& e : hull->edges()) {
        double tt;
        // Clearing face matters: the contact below uses the face when it is set, and the edge
        // otherwise.
        if (RayCapsuleEntry(o, d, v[e.first], v[e.second], r, t, tt)) t = tt, found = true, edge = &e, face = nullptr;
      }
      if (!found) return false;
      const DVec3 c = o + d * t;
      contact = face ? c - face->normal * r : ClosestOnSegment(c, v[edge->first], v[edge->second]);
      break;
    }
    case ShapeKind::Mesh: {
      if (MeshTouchesSphere(*mesh, o, r + kSkin)) return false;
      const Triangle* best = nullptr;
      mesh->RayVisit(o, d, r, maxT, [&](std::uint32_t i, double tMax) {
        const Triangle& tri = mesh->triangles()[i];
        double tt;
        // t starts at maxT here, so <= is needed to record a hit at exactly that distance.
        if (SweepTriangle(o, d, r, tri, tMax, tt) && tt <= t) {
          t = tt;
          best = &tri;
          found = true;
        }
        return std::min(tMax, t);
      });
      if (!found) return false;
      const DVec3 c = o + d * t;
      contact = ClosestOnTriangle(c, best->a, best->b, best->c);
      break;
    }
  }
  const DVec3 c = o + d * t;
  DVec3 n = (c - contact).Normalized();
  // If the centre coincides with the contact there is no direction between them, so the normal
  // faces back along the motion.
  if (n.SqrLength() == 0) n = -d;
  hit = {t, position + rotation * contact, rotation * n};
  return true;
}

// --- overlaps ------------------------------------------------------------------------------

bool ExactShape::OverlapsSphere(const DVec3& wc, double r) const {
  const DVec3 c = rotation.TransposeMul(wc - position);
  switch (kind) {
    case ShapeKind::Box:
      return (ClosestOnBox(c, halfExtents) - c).SqrLength() <= r * r;
    case ShapeKind::Sphere:
      return c.SqrLength() <= (radius + r) * (radius + r);
    case ShapeKind::Capsule:
      return (ClosestOnSegment(c, CapsuleA(*this), CapsuleB(*this)) - c).SqrLength() <= (radius + r) * (radius + r);
    case ShapeKind::Hull: {
      const double m = hull->MaxPlaneDistance(c);
      if (m <= 0) return true;
      // The true distance is at least m, so a larger m rules out contact. GJK runs only for
      // centres outside the hull but within r of every plane.
      if (m > r) return false;
      return GjkDistance(ConvexCore::Point(c), ConvexCore::Hull({}, DMat3{}, *hull)).distance <= r;
    }
    case ShapeKind::Mesh:
      return MeshTouchesSphere(*mesh, c, r);
  }
  return false;
}

bool ExactShape::OverlapsBox(const DVec3& wc, const DMat3& wrot, const DVec3& he) const {
  const DVec3 c = rotation.TransposeMul(wc - position);
  DMat3 rot;
  // Brings the query box's axes into the shape's frame, so rot now maps box coordinates to shape
  // coordinates.
  for (int i = 0; i < 3; ++i) rot.c[i] = rotation.TransposeMul(wrot.c[i]);
  const ConvexCore box = ConvexCore::Box(c, rot, he);
  switch (kind) {
    case ShapeKind::Box:
      return BoxesOverlap(halfExtents, c, rot, he);
    case ShapeKind::Sphere: {
      // The sphere sits at the local origin, so -c leads from the box centre to it; the product
      // expresses that in the box's axes.
      const DVec3 l = rot.TransposeMul(-c);
      return (ClosestOnBox(l, he) - l).SqrLength() <= radius * radius;
    }
    case ShapeKind::Capsule:
      return GjkDistance(ConvexCore::Segment(CapsuleA(*this), CapsuleB(*this)), box).distance <= radius;
    case ShapeKind::Hull:
      // The small tolerance lets touching count despite rounding in the computed distance.
      return GjkDistance(ConvexCore::Hull({}, DMat3{}, *hull), box).distance <= 1e-9;
    case ShapeKind::Mesh: {
      DVec3 ext;
      // Half extents of the axis-aligned box around the rotated one. It only gathers candidates;
      // each triangle is then moved into the query box's frame for the exact test.
      for (int i = 0; i < 3; ++i) ext[i] = std::abs(rot.c[0][i]) * he.x + std::abs(rot.c[1][i]) * he.y + std::abs(rot.c[2][i]) * he.z;
      bool any = false;
      mesh->BoxVisit(c - ext, c + ext, [&](std::uint32_t i) {
        if (any) return;
        const Triangle& t = mesh->triangles()[i];
        any = TriangleBoxOverlap(rot.TransposeMul(t.a - c), rot.TransposeMul(t.b - c), rot.TransposeMul(t.c - c), he);
      });
      return any;
    }
  }
  return false;
}

DVec3 ExactShape::ClosestPoint(const DVec3& wp) const {
  const DVec3 p = rotation.TransposeMul(wp - position);
  DVec3 q = p;
  switch (kind) {
    case ShapeKind::Box:
      q = ClosestOnBox(p, halfExtents);
      break;
    case ShapeKind::Sphere:
      if (p.SqrLength() > radius * radius) q = p.Normalized() * radius;
      break;
    case ShapeKind::Capsule: {
      const DVec3 s = ClosestOnSegment(p, CapsuleA(*this), CapsuleB(*this));
      if ((p - s).SqrLength() > radius * radius) q = s + (p - s).Normalized() * radius;
      break;
    }
    case ShapeKind::Hull:
      // The hull is the second argument, so its nearest point is read from onB. Inside the hull q
      // stays p.
      if (hull->MaxPlaneDistance(p) > 0) q = GjkDistance(ConvexCore::Point(p), ConvexCore::Hull({}, DMat3{}, *hull)).onB;
      break;
    case ShapeKind::Mesh: {
      // A mesh has no inside here, so the result is on a triangle even for enclosed points. Every
      // triangle is tried, and with none q stays p.
      double best = kInf;
      for (const Triangle& t : mesh->triangles()) {
        const DVec3 c = ClosestOnTriangle(p, t.a, t.b, t.c);
        if (const double d2 = (c - p).SqrLength(); d2 < best) best = d2, q = c;
      }
      break;
    }
  }
  return position + rotation * q;
}

void ExactShape::Bounds(DVec3& mn, DVec3& mx) const {
  DVec3 ext;
  switch (kind) {
    case ShapeKind::Box:
      for (int i = 0; i < 3; ++i)
        ext[i] = std::abs(rotation.c[0][i]) * halfExtents.x + std::abs(rotation.c[1][i]) * halfExtents.y +
                 std::abs(rotation.c[2][i]) * halfExtents.z;
      mn = position - ext;
      mx = position + ext;
      return;
    case ShapeKind::Sphere:
      mn = position - DVec3{radius, radius, radius};
      mx = position + DVec3{radius, radius, radius};
      return;
    case ShapeKind::Capsule: {
      const DVec3 a = position + rotation * CapsuleA(*this), b = position + rotation * CapsuleB(*this);
      const DVec3 r{radius, radius, radius};
      mn = Min(a, b) - r;
      mx = Max(a, b) + r;
      return;
    }
    case ShapeKind::Hull:
      // The bounds start inverted so that the first vertex sets both corners.
      mn = {kInf, kInf, kInf};
      mx = -mn;
      for (const DVec3& v : hull->vertices()) {
        const DVec3 w = position + rotation * v;
        mn = Min(mn, w);
        mx = Max(mx, w);
      }
      return;
    case ShapeKind::Mesh: {
      const DVec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
      // Rotates the mesh's local box instead of its triangles, which is quick but can give a
      // looser box. Its centre may lie off the local origin, so it is transformed separately.
      const DVec3 c = (lo + hi) * 0.5, h = (hi - lo) * 0.5;
      const DVec3 wc = position + rotation * c;
      for (int i = 0; i < 3; ++i)
        ext[i] = std::abs(rotation.c[0][i]) * h.x + std::abs(rotation.c[1][i]) * h.y + std::abs(rotation.c[2][i]) * h.z;
      mn = wc - ext;
      mx = wc + ext;
      return;
    }
  }
}

}  // namespace stackup::geom
