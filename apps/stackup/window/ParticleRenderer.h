#pragma once
// Draws every live particle of the scene's particle systems as a soft round sprite facing the
// eye: one instanced draw for the systems that cover what is behind them (smoke, dust, blood;
// farthest first, so near ones cover far ones) and one for those that add light (flashes,
// sparks), depth-tested against the scene but not writing depth, so they never cut holes in
// each other.
#include <string>
#include <vector>

#include "apps/stackup/window/GlMath.h"
#include "apps/stackup/window/GlProgram.h"

namespace stackup {

class ParticleSystem;

namespace gl {

class ParticleRenderer {
 public:
  ParticleRenderer() = default;
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  // Build the shader and buffers (needs the GL context current); false with the reason.
  bool Init(std::string& error);
  // Draw `systems`' particles seen from `eye`; returns the draw calls made (0 to 2).
  int Draw(const std::vector<const ParticleSystem*>& systems, const Mat4& viewProj, const Vec3& eye);
  // Particles drawn by the last Draw.
  std::size_t particlesDrawn() const { return drawn_; }

 private:
  struct Instance {
    float centre[3];
    float size;
    float color[4];
  };
  void Bind(std::size_t firstInstance) const;

  GlProgram program_;
  unsigned vao_ = 0, corners_ = 0, instanceBuffer_ = 0;
  std::size_t bufferCapacity_ = 0;  // instances the GPU buffer holds
  std::vector<Instance> instances_;  // kept between frames, so a steady scene allocates nothing
  std::size_t covering_ = 0;         // instances drawn with alpha blending (the first ones)
  std::size_t drawn_ = 0;
};

}  // namespace gl
}  // namespace stackup
