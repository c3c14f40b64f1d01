/*
 * Builds a convex hull from a point cloud with Bullet's btConvexHullComputer and answers support
 * and plane-distance queries on it. Build rejects bad input, computes, snaps vertices, turns each
 * face outward from the vertex centroid, and only then gathers edges from the finished loops. A
 * hull that comes back has at least four vertices and four faces, so the queries need no check for
 * an empty one.
 */
#include "engine/physics/geom/ConvexHull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <limits>

namespace stackup::geom {

std::optional<ConvexHull> ConvexHull::Build(std::span<const DVec3> points) {
  if (points.size() < 4) return std::nullopt;
  for (const DVec3& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;

  std::vector<double> coords;
  coords.reserve(points.size() * 3);
  for (const DVec3& p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  btConvexHullComputer computer;
  // The stride counts bytes, and the two zeros ask for an unshrunk hull.
  computer.compute(coords.data(), static_cast<int>(3 * sizeof(double)), static_cast<int>(points.size()), 0, 0);
  if (computer.vertices.size() < 4 || computer.faces.size() < 4) return std::nullopt;

  ConvexHull hull;
  for (int i = 0; i < computer.vertices.size(); ++i) {
    const btVector3& v = computer.vertices[i];
    hull.vertices_.push_back({v.x(), v.y(), v.z()});
  }
  // The computer works in float internally: snap its vertices back onto the nearest input
  // points so the hull is exactly the one of the data.
  for (DVec3& v : hull.vertices_) {
    double best = std::numeric_limits<double>::max();
    DVec3 nearest = v;
    for (const DVec3& p : points)
      if (const double d = (p - v).SqrLength(); d < best) best = d, nearest = p;
    v = nearest;
  }

  DVec3 centroid;
  for (const DVec3& v : hull.vertices_) centroid += v;
  centroid = centroid / static_cast<double>(hull.vertices_.size());

  for (int f = 0; f < computer.faces.size(); ++f) {
    HullFace face;
    const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
    const btConvexHullComputer::Edge* e = first;
    // The size limit ends the walk even if the links never return to first.
    do {
      face.loop.push_back(static_cast<std::uint32_t>(e->getSourceVertex()));
      e = e->getNextEdgeOfFace();
    } while (e != first && face.loop.size() <= hull.vertices_.size());
    if (face.loop.size() < 3) continue;
    // Newell's method: robust normal of a possibly slightly non-planar polygon.
    DVec3 n;
    for (std::size_t i = 0; i < face.loop.size(); ++i) {
      const DVec3& a = hull.vertices_[face.loop[i]];
      const DVec3& b = hull.vertices_[face.loop[(i + 1) % face.loop.size()]];
      n += Cross(a, b);
    }
    // A zero area vector gives no direction to normalise, so the face is dropped and the face
    // count is checked again after the loop.
    if (n.SqrLength() == 0) continue;
    n = n.Normalized();
    DVec3 c;
    for (auto idx : face.loop) c += hull.vertices_[idx];
    c = c / static_cast<double>(face.loop.size());
    // The centroid lies inside, so a normal pointing toward it is inward. The loop is reversed
    // with the normal to stay counter-clockwise around it.
    if (Dot(n, c - centroid) < 0) {
      n = -n;
      std::reverse(face.loop.begin(), face.loop.end());
    }
    face.normal = n;
    face.offset = -std::numeric_limits<double>::max();
    for (auto idx : face.loop) face.offset = std::max(face.offset, Dot(n, hull.vertices_[idx]));
    hull.faces_.push_back(std::move(face));
  }
  if (hull.faces_.size() < 4) return std::nullopt;

  for (const HullFace& face : hull.faces_)
    for (std::size_t i = 0; i < face.loop.size(); ++i) {
      auto a = face.loop[i], b = face.loop[(i + 1) % face.loop.size()];
      // Neighbouring faces list a shared edge in opposite directions; with the lower index first,
      // (5, 2) and (2, 5) become equal and unique keeps one.
      if (a > b) std::swap(a, b);
      hull.edges_.emplace_back(a, b);
    }
  std::sort(hull.edges_.begin(), hull.edges_.end());
  hull.edges_.erase(std::unique(hull.edges_.begin(), hull.edges_.end()), hull.edges_.end());
  return hull;
}

DVec3 ConvexHull::Support(const DVec3& d) const {
  DVec3 best = vertices_.front();
  double bestDot = Dot(best, d);
  for (const DVec3& v : vertices_)
    if (const double k = Dot(v, d); k > bestDot) bestDot = k, best = v;
  return best;
}

double ConvexHull::MaxPlaneDistance(const DVec3& p) const {
  // Past an edge or corner this is less than the true distance: for a cube of half size 1, the
  // point (2, 2, 0) gives 1, not 1.41.
  double m = -std::numeric_limits<double>::max();
  for (const HullFace& f : faces_) m = std::max(m, Dot(f.normal, p) - f.offset);
  return m;
}

}  // namespace stackup::geom
