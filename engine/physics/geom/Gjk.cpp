/*
 * Finds the gap between two convex cores by walking a simplex of up to four points of their
 * Minkowski difference toward the origin. GjkDistance takes support points from both cores, adds
 * their difference to the simplex, and lets Reduce cut it to the part nearest the origin and weigh
 * the kept corners. The same weights, applied to the points remembered from each core, give the
 * closest points on A and B. Simplex and weights describe one state, so they are saved and
 * restored together.
 */
#include "engine/physics/geom/Gjk.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/geom/ConvexHull.h"

namespace stackup::geom {

DVec3 ConvexCore::Support(const DVec3& d) const {
  switch (kind) {
    case Kind::Point:
      return a;
    case Kind::Segment:
      // Ties go to a, so a direction perpendicular to the segment still gives a definite endpoint.
      return Dot(a, d) >= Dot(b, d) ? a : b;
    case Kind::Triangle: {
      const double da = Dot(a, d), db = Dot(b, d), dc = Dot(c, d);
      return da >= db ? (da >= dc ? a : c) : (db >= dc ? b : c);
    }
    case Kind::Box: {
      // The transpose takes d into the box's frame, where the sign of each component picks a side:
      // l = (2, -1, 0) with half extents (1, 1, 1) selects (1, -1, 1). A zero component takes the
      // positive side.
      const DVec3 l = rotation.TransposeMul(d);
      const DVec3 s{l.x >= 0 ? halfExtents.x : -halfExtents.x, l.y >= 0 ? halfExtents.y : -halfExtents.y,
                    l.z >= 0 ? halfExtents.z : -halfExtents.z};
      return centre + rotation * s;
    }
    case Kind::Hull:
      return centre + rotation * hull->Support(rotation.TransposeMul(d));
  }
  return a;
}

DVec3 ConvexCore::AnyPoint() const {
  switch (kind) {
    case Kind::Box:
      return centre;
    case Kind::Hull:
      // Needs a hull with at least one vertex. The core only points at the hull, which must
      // outlive it.
      return centre + rotation * hull->vertices().front();
    default:
      return a;
  }
}

namespace {

// One vertex of the simplex over the Minkowski difference A - B.
struct SimplexPoint {
  // w is pa - pb. Keeping both sources lets weights found for w be reused on each core.
  DVec3 w, pa, pb;
};

struct Simplex {
  SimplexPoint p[4];
  int n = 0;
};

// Closest point to the origin on the simplex; reduces it to the supporting sub-simplex and
// returns the barycentric weights of the kept points in `lambda`. True when the origin is
// inside a full tetrahedron.
bool Reduce(Simplex& s, double lambda[4], DVec3& closest) {
  auto keep = [&](std::initializer_list<int> idx, std::initializer_list<double> w) {
    SimplexPoint tmp[4];
    int k = 0;
    for (int i : idx) tmp[k++] = s.p[i];
    for (int i = 0; i < k; ++i) s.p[i] = tmp[i];
    s.n = k;
    int j = 0;
    // Entries of lambda past the kept count are left as they were, so only the first s.n may be
    // read.
    for (double v : w) lambda[j++] = v;
    closest = DVec3{};
    for (int i = 0; i < k; ++i) closest += s.p[i].w * lambda[i];
  };
  // Closest point on triangle (i0, i1, i2) to the origin, Ericson 5.1.5.
  auto triangle = [&](int i0, int i1, int i2) {
    const DVec3 a = s.p[i0].w, b = s.p[i1].w, c = s.p[i2].w;
    const DVec3 ab = b - a, ac = c - a, ap = -a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return keep({i0}, {1.0});
    const DVec3 bp = -b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return keep({i1}, {1.0});
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      // For a = (-1, 1, 0), b = (3, 1, 0), c = (0, 3, 0), d1 = 4 and d3 = -12, so v = 0.25 and the
      // closest point is (0, 1, 0).
      const double v = d1 / (d1 - d3);
      return keep({i0, i1}, {1 - v, v});
    }
    const DVec3 cp = -c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return keep({i2}, {1.0});
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      const double w = d2 / (d2 - d6);
      return keep({i0, i2}, {1 - w, w});
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
      const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
      return keep({i1, i2}, {1 - w, w});
    }
    const double denom = 1 / (va + vb + vc);
    const double v = vb * denom, w = vc * denom;
    return keep({i0, i1, i2}, {1 - v - w, v, w});
  };

  switch (s.n) {
    case 1:
      keep({0}, {1.0});
      return false;
    case 2: {
      const DVec3 a = s.p[0].w, ab = s.p[1].w - a;
      const double l2 = ab.SqrLength();
      // Coincident endpoints give zero length; t = 0 then keeps the first point and avoids the
      // division.
      double t = l2 > 0 ? -Dot(a, ab) / l2 : 0;
      if (t <= 0) keep({0}, {1.0});
      else if (t >= 1) keep({1}, {1.0});
      else keep({0, 1}, {1 - t, t});
      return false;
    }
    case 3:
      triangle(0, 1, 2);
      return false;
    default: {
      // Tetrahedron: the origin is inside unless it is beyond one of the faces.
      static constexpr int kFaces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
      bool outside[4];
      bool any = false;
      for (int f = 0; f < 4; ++f) {
        const DVec3 a = s.p[kFaces[f][0]].w, b = s.p[kFaces[f][1]].w, c = s.p[kFaces[f][2]].w;
        const DVec3 d = s.p[kFaces[f][3]].w;
        const DVec3 n = Cross(b - a, c - a);
        // Opposite signs put the origin and the fourth vertex on different sides of the face. An
        // origin exactly on the face of a solid tetrahedron gives zero and does not count as
        // outside.
        const double sideOrigin = Dot(-a, n), sideD = Dot(d - a, n);
        // A flat tetrahedron has no inside: search all its faces.
        outside[f] = std::abs(sideD) <= 1e-30 || sideOrigin * sideD < 0;
        any = any || outside[f];
      }
      if (!any) {
        closest = DVec3{};
        // Equal weights average the four corners instead of solving for the origin, so the
        // resulting contact points are approximate.
        std::fill(lambda, lambda + 4, 0.25);
        return true;
      }
      Simplex best;
      double bestLambda[4] = {};
      DVec3 bestClosest;
      double bestDist = 1e300;
      const Simplex original = s;
      for (int f = 0; f < 4; ++f) {
        if (!outside[f]) continue;
        s = original;
        Simplex face;
        face.n = 3;
        for (int i = 0; i < 3; ++i) face.p[i] = original.p[kFaces[f][i]];
        s = face;
        double lam[4] = {};
        DVec3 cl;
        // The face has three points, so this call takes the triangle case and recursion stops one
        // level down.
        Reduce(s, lam, cl);
        if (const double d = cl.SqrLength(); d < bestDist) {
          bestDist = d;
          best = s;
          bestClosest = cl;
          std::copy(lam, lam + 4, bestLambda);
        }
      }
      s = best;
      std::copy(bestLambda, bestLambda + 4, lambda);
      closest = bestClosest;
      return false;
    }
  }
}

}  // namespace

GjkResult GjkDistance(const ConvexCore& a, const ConvexCore& b) {
  Simplex s;
  DVec3 v = a.AnyPoint() - b.AnyPoint();
  // Matches the one-point starting simplex, so leaving the loop before any Reduce still yields
  // valid closest points.
  double lambda[4] = {1, 0, 0, 0};
  // Coinciding start points give no search direction; an arbitrary axis replaces the zero vector.
  if (v.SqrLength() == 0) v = {1, 0, 0};
  {
    const DVec3 pa = a.Support(-v), pb = b.Support(v);
    s.p[0] = {pa - pb, pa, pb};
    s.n = 1;
    v = s.p[0].w;
  }
  GjkResult r;
  for (int iter = 0; iter < 64; ++iter) {
    const double vv = v.SqrLength();
    if (vv <= 1e-24) break;
    // A is searched along -v and B along v, which makes w the point of A - B farthest toward the
    // origin.
    const DVec3 pa = a.Support(-v), pb = b.Support(v);
    const DVec3 w = pa - pb;
    // No progress toward the origin: v is the closest point (to rounding).
    if (vv - Dot(v, w) <= 1e-12 * std::max(1.0, vv)) break;
    bool duplicate = false;
    for (int i = 0; i < s.n; ++i)
      if ((s.p[i].w - w).SqrLength() <= 1e-24) duplicate = true;
    if (duplicate) break;
    const Simplex previous = s;
    double previousLambda[4];
    std::copy(lambda, lambda + 4, previousLambda);
    // There is room for this point: a full tetrahedron either ends the loop or is reduced to at
    // most three points.
    s.p[s.n++] = {w, pa, pb};
    DVec3 closest;
    if (Reduce(s, lambda, closest)) {
      v = DVec3{};
      break;
    }
    if (closest.SqrLength() >= vv) {  // rounding: keep the previous best
      // The weights belong to the old corners, so both go back together, and v still holds the
      // matching point.
      s = previous;
      std::copy(previousLambda, previousLambda + 4, lambda);
      break;
    }
    v = closest;
  }
  r.onA = DVec3{};
  r.onB = DVec3{};
  for (int i = 0; i < s.n; ++i) {
    r.onA += s.p[i].pa * lambda[i];
    r.onB += s.p[i].pb * lambda[i];
  }
  r.distance = v.Length();
  return r;
}

}  // namespace stackup::geom
