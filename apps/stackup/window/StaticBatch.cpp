/*
 * Merges boxes into one mesh and skips the work when a hash of the list matches the last one
 * built.
 */
#include "apps/stackup/window/StaticBatch.h"

#include <bit>

namespace stackup::gl {

namespace {

void Mix(std::uint64_t& h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::uint64_t SignatureOf(const std::vector<BatchBox>& boxes) {
  std::uint64_t h = boxes.size();
  for (const BatchBox& b : boxes) {
    // The model matrix is not hashed: the owner and its transform's version stand for it, so a
    // move must change the version. Order counts too.
    Mix(h, reinterpret_cast<std::uintptr_t>(b.owner));
    Mix(h, b.version);
    for (float c : {b.color.r, b.color.g, b.color.b, b.color.a, b.gloss}) Mix(h, std::bit_cast<std::uint32_t>(c));
  }
  return h;
}

}  // namespace

bool StaticBatch::Update(const std::vector<BatchBox>& boxes) {
  const std::uint64_t signature = SignatureOf(boxes);
  // An empty first list hashes to 0, the initial signature, and uploads nothing.
  if (signature == signature_ && boxes.size() == boxes_) return false;
  signature_ = signature;
  boxes_ = boxes.size();
  MeshData all;
  all.vertices.reserve(boxes.size() * unit_.vertices.size());
  all.indices.reserve(boxes.size() * unit_.indices.size());
  // Boxes are scaled along their own axes, so the normals go through the inverse scale.
  for (const BatchBox& b : boxes) AppendShape(all, unit_, b.model, Mat4::NormalFor(b.model), b.color, b.gloss);
  mesh_.Upload(all);
  return true;
}

}  // namespace stackup::gl
