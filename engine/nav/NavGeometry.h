#pragma once
// What a navigation mesh is baked from: a triangle soup and/or static boxes, in world
// coordinates. Plain data, so maps can be baked without the physics layer.
#include <cstdint>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

// A solid box: centre, half extents along its own axes, and its rotation.
struct NavBox {
  Vec3 center;
  Vec3 halfExtents;
  Quat rotation;
};

struct NavGeometry {
  // Triangles: three indices into `vertices` each. The front face of a triangle is the side
  // that Cross(b - a, c - a) points to; only upward-facing triangles can be walked on.
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<NavBox> boxes;

  // Append one triangle (front face as above).
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // Append one box.
  void AddBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat::Identity()) {
    boxes.push_back({center, halfExtents, rotation});
  }
  bool empty() const { return indices.empty() && boxes.empty(); }
};

// The twelve outward-facing triangles of a box, appended to `vertices` / `indices`.
void AppendBoxTriangles(const NavBox& box, std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace stackup
