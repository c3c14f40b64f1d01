#include "engine/nav/NavGeometry.h"

namespace stackup {

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
}

void AppendBoxTriangles(const NavBox& box, std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) {
  const Quat q = box.rotation.Normalized();
  const Vec3 h = box.halfExtents;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Corner i has bit 0 -> +x, bit 1 -> +y, bit 2 -> +z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(box.center + q * local);
  }
  // Each face as a quad of corner numbers; the winding is fixed below so it faces outward
  // whatever the rotation's handedness.
  static constexpr int kFaces[6][4] = {
      {0, 2, 6, 4}, {1, 5, 7, 3},  // -x, +x
      {0, 4, 5, 1}, {2, 3, 7, 6},  // -y, +y
      {0, 1, 3, 2}, {4, 6, 7, 5},  // -z, +z
  };
  for (const auto& f : kFaces) {
    const Vec3 a = vertices[base + f[0]], b = vertices[base + f[1]], c = vertices[base + f[2]];
    const Vec3 faceCentre = (a + c) * 0.5f;
    const bool outward = Dot(Cross(b - a, c - a), faceCentre - box.center) >= 0.0f;
    const int order[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
    for (int t = 0; t < 2; ++t) {
      const int i0 = order[t * 3], i1 = order[t * 3 + 1], i2 = order[t * 3 + 2];
      indices.push_back(base + static_cast<std::uint32_t>(i0));
      indices.push_back(base + static_cast<std::uint32_t>(outward ? i1 : i2));
      indices.push_back(base + static_cast<std::uint32_t>(outward ? i2 : i1));
    }
  }
}

}  // namespace stackup
