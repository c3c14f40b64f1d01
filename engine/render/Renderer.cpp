/*
 * Keeps a material shared until material() swaps in a private copy, and derives world bounds from
 * the local box.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace stackup {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  instanced_ = false;
}

Material& Renderer::material() {
  if (!instanced_) {
    auto copy = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    copy->SetName((material_ ? material_->name() : std::string()) + " (Instance)");
    material_ = std::move(copy);
    // Later calls must reuse this copy, or references returned earlier could dangle.
    instanced_ = true;
  }
  return *material_;
}

Bounds Renderer::bounds() const {
  const Transform& t = transform();
  const Vec3 lo = localBounds.min(), hi = localBounds.max();
  Bounds b{t.TransformPoint(lo), {0, 0, 0}};
  // Bits of i pick hi per axis: 5 gives (hi.x, lo.y, hi.z); corner 0 already seeded b.
  for (int i = 1; i < 8; ++i)
    b.Encapsulate(t.TransformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
  return b;
}

}  // namespace stackup
