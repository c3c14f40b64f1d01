#pragma once
// Draws its object's mesh with a material (the window layer does the drawing; headless it
// is state: on/off, shadow casting, material, mesh bounds). Turning the component off
// hides the mesh.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace stackup {

enum class ShadowCastingMode : std::uint8_t { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Behaviour<Renderer> {
 public:
  Renderer() = default;
  explicit Renderer(std::shared_ptr<Material> material) : material_(std::move(material)) {}
  // A copy shares the material; its first material() call makes an instance of its own.
  Renderer(const Renderer& o)
      : Behaviour<Renderer>(o),
        shadowCastingMode(o.shadowCastingMode),
        receiveShadows(o.receiveShadows),
        localBounds(o.localBounds),
        material_(o.material_) {}

  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  Bounds localBounds = Bounds::FromCenterSize({}, Vec3::One());  // the mesh's box in the object's own space

  // The material in use, possibly shared with other renderers; may be null.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Use `material` (shared); drops this renderer's own instance.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its material, made on first use so changes stay local
  // (named "<name> (Instance)"); a new empty material when there was none.
  Material& material();
  bool hasMaterialInstance() const { return instanced_; }

  // Box around the mesh in world space (the eight corners of localBounds transformed).
  Bounds bounds() const;

 private:
  std::shared_ptr<Material> material_;
  bool instanced_ = false;
};

}  // namespace stackup
