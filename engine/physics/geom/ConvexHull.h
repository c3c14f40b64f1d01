#pragma once
// Convex hull of a point cloud: vertices, planar faces with outward planes, unique edges.
// Used for convex mesh colliders and for non-convex meshes on moving bodies.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/geom/DVec3.h"

namespace stackup::geom {

struct HullFace {
  DVec3 normal;                     // outward, unit
  double offset = 0;                // plane: Dot(normal, p) == offset
  std::vector<std::uint32_t> loop;  // vertex indices, counter-clockwise seen from outside
};

class ConvexHull {
 public:
  // The hull of the points, or nullopt when they span no volume (fewer than four points
  // off one plane) or are not finite.
  static std::optional<ConvexHull> Build(std::span<const DVec3> points);

  const std::vector<DVec3>& vertices() const { return vertices_; }
  const std::vector<HullFace>& faces() const { return faces_; }
  // Each edge once, as a pair of vertex indices.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges() const { return edges_; }
  // Farthest vertex along d.
  DVec3 Support(const DVec3& d) const;
  // Largest signed plane distance of p (negative inside).
  double MaxPlaneDistance(const DVec3& p) const;

 private:
  std::vector<DVec3> vertices_;
  std::vector<HullFace> faces_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_;
};

}  // namespace stackup::geom
