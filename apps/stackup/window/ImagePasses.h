#pragma once
// The full-screen image passes of the RenderSystem, as post-process shaders: while an enabled
// pass has a profile we know ("NightVision": bright green amplification with grain,
// "Thermal": heat colours from brightness), the scene draws into an offscreen target and the
// passes blend it to the screen by their weight. Other profiles draw nothing extra.
#include <string>
#include <vector>

#include "apps/stackup/window/GlProgram.h"

namespace stackup {

class World;

namespace gl {

class ImagePasses {
 public:
  ImagePasses() = default;
  ~ImagePasses();
  ImagePasses(const ImagePasses&) = delete;
  ImagePasses& operator=(const ImagePasses&) = delete;

  bool Init(std::string& error);
  // Before the scene: true (and the offscreen target bound) when a pass will run this frame.
  bool Begin(const World& world, int width, int height);
  // After the scene: the passes, onto the window's framebuffer. Nothing unless Begin said so.
  void End(float time);
  int passesRun() const { return static_cast<int>(active_.size()); }

 private:
  struct Active {
    int mode;
    float weight;
  };
  void Resize(int width, int height);
  GlProgram program_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Active> active_;
};

}  // namespace gl
}  // namespace stackup
