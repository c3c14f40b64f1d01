#pragma once
// The main directional light's shadow map: the depth of the scene seen along the light, over a
// square that follows the eye, kept in a depth texture that the lit shader reads with depth
// comparison and a small filter (soft edges without a blur pass). GLES 3.0 has all of it.
// The pass draws meshes the caller already built for the frame (the map batch, the moving
// shapes), so shadows cost one extra draw per mesh and no extra geometry.
#include <string>

#include "apps/stackup/window/GlMath.h"
#include "apps/stackup/window/GlProgram.h"

namespace stackup::gl {

class ShadowPass {
 public:
  // Texels along a side of the map, and the half width in metres of the square it covers:
  // about 3.5 cm a texel, enough for a chair leg's shadow; the view reaches 25 to 45 m, and
  // shadows past this fade out where the light's square ends.
  static constexpr int kSize = 1024;
  static constexpr float kHalfWidth = 18.0f;
  // The texture unit the lit shader samples the map from (ImGui and the image passes use 0).
  static constexpr int kUnit = 3;

  ShadowPass() = default;
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // The depth texture, its framebuffer and the depth-only program; false with the reason.
  bool Init(std::string& error);
  // Aim the light's view: light travelling along `direction`, its square centred on `focus`
  // (snapped to whole texels, so the edges of shadows do not crawl as the eye moves).
  void Aim(const Vec3& direction, const Vec3& focus);
  // Bind the map's framebuffer and clear it; draw with uModel of `program()`, then End.
  void Begin();
  void End();
  GlProgram& program() { return depth_; }
  // World -> shadow-map texture coordinates and depth (0..1 each), for the lit shader.
  const Mat4& textureMatrix() const { return texture_; }
  // Bind the depth texture to kUnit.
  void BindTexture() const;

 private:
  GlProgram depth_;
  unsigned fbo_ = 0, map_ = 0;
  Mat4 viewProj_, texture_;
  int previousFbo_ = 0;
  int previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace stackup::gl
