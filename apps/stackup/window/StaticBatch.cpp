#include "apps/stackup/window/StaticBatch.h"

#include <bit>
#include <cmath>

namespace stackup::gl {

namespace {

void Mix(std::uint64_t& h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::uint64_t SignatureOf(const std::vector<BatchBox>& boxes) {
  std::uint64_t h = boxes.size();
  for (const BatchBox& b : boxes) {
    Mix(h, reinterpret_cast<std::uintptr_t>(b.owner));
    Mix(h, b.version);
    for (float c : {b.color.r, b.color.g, b.color.b, b.color.a}) Mix(h, std::bit_cast<std::uint32_t>(c));
  }
  return h;
}

Vec3 NormalTo(const Mat4& m, const Vec3& n) {
  // Boxes are scaled along their own axes, so the normal goes through the inverse scale.
  const Vec3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, y{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
      z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  auto inv = [](const Vec3& axis) {
    const float l2 = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    return l2 > 0 ? axis / l2 : Vec3{};
  };
  return (inv(x) * n.x + inv(y) * n.y + inv(z) * n.z).Normalized();
}

}  // namespace

bool StaticBatch::Update(const std::vector<BatchBox>& boxes) {
  const std::uint64_t signature = SignatureOf(boxes);
  if (signature == signature_ && boxes.size() == boxes_) return false;
  signature_ = signature;
  boxes_ = boxes.size();
  MeshData all;
  all.vertices.reserve(boxes.size() * unit_.vertices.size());
  all.indices.reserve(boxes.size() * unit_.indices.size());
  for (const BatchBox& b : boxes) {
    const auto base = static_cast<std::uint32_t>(all.vertices.size());
    for (const Vertex& v : unit_.vertices)
      all.vertices.push_back({b.model.TransformPoint(v.position), NormalTo(b.model, v.normal), b.color});
    for (std::uint32_t i : unit_.indices) all.indices.push_back(base + i);
  }
  mesh_.Upload(all);
  return true;
}

}  // namespace stackup::gl
