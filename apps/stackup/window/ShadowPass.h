#pragma once
// The main directional light's shadow map: the depth of the scene seen along the light, over a
// square that follows the eye, kept in a depth texture that the lit shader reads with depth
// comparison and a small filter (soft edges without a blur pass). GLES 3.0 has all of it.
// The pass draws meshes the caller already built for the frame (the map batch, the moving
// shapes), so shadows cost one extra draw per mesh and no extra geometry. The map batch's
// depth is kept in a map of its own and drawn again only when the batch, the light or the
// square's place changes (the square moves in steps of kStep); each frame starts from a copy
// of it and adds what moves.
#include <cstdint>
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
  // How far the eye moves before the square follows it: the square reaches 9 m further ahead
  // than it needs, so a step of 2 m never uncovers what the eye looks at.
  static constexpr float kStep = 2.0f;
  // The texture unit the lit shader samples the map from (ImGui and the image passes use 0).
  static constexpr int kUnit = 3;

  ShadowPass() = default;
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // The depth texture, its framebuffer and the depth-only program; false with the reason.
  bool Init(std::string& error);
  // Aim the light's view: light travelling along `direction`, its square centred on `focus`
  // (snapped to steps of kStep, so the edges of shadows do not crawl as the eye moves).
  void Aim(const Vec3& direction, const Vec3& focus);
  // Whether the kept map of still things must be drawn again: the light or the square moved
  // since, or the still things changed (`stillVersion` differs from last time).
  bool StillMapStale(std::uint64_t stillVersion) const;
  // Draw the still things into the kept map: BeginStill, draws, End.
  void BeginStill(std::uint64_t stillVersion);
  // Start this frame's map from the kept one; draw what moves, then End.
  void Begin();
  void End();
  GlProgram& program() { return depth_; }
  // World -> shadow-map texture coordinates and depth (0..1 each), for the lit shader.
  const Mat4& textureMatrix() const { return texture_; }
  // Bind the depth texture to kUnit.
  void BindTexture() const;

 private:
  void UseDepthState();
  GlProgram depth_;
  unsigned fbo_ = 0, map_ = 0, stillFbo_ = 0, stillMap_ = 0;
  Mat4 viewProj_, texture_;
  Mat4 stillViewProj_;             // the light's view the kept map was drawn with
  std::uint64_t stillVersion_ = 0;
  bool stillDrawn_ = false;
  int previousFbo_ = 0;
  int previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace stackup::gl
