/*
 * Redirects the scene into an offscreen texture on frames where a recognised image pass is active,
 * then puts that texture on the window through a fullscreen shader. Init builds the shader once.
 * After that each frame calls Begin before the scene and End after it, and the list of active
 * passes that Begin gathers is what End works through. The offscreen target is created on the
 * first frame that needs it and reallocated when the window size changes.
 */
#include "apps/stackup/window/ImagePasses.h"

#include "apps/stackup/window/GlApi.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace stackup::gl {

namespace {

// No vertex buffer is read: the three vertex ids give (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole clip square. At the right edge p.x is 1, so vUv.x is 1 there and the
// visible part spans exactly 0..1.
const char* kVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The uMode numbers must match what ModeOf returns.
const char* kFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform int uMode;
uniform float uWeight;
uniform float uTime;
float Grain(vec2 uv) { return fract(sin(dot(uv * 1000.0 + uTime, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  float l = dot(c, vec3(0.3, 0.59, 0.11));
  vec3 o = c;
  if (uMode == 1) {
    // Night vision: the dark amplified, green, with grain and a darker rim.
    float v = (1.0 - exp(-3.0 * l)) * (0.85 + 0.15 * Grain(vUv));
    float rim = smoothstep(0.85, 0.45, length(vUv - 0.5));
    o = vec3(0.15, 1.0, 0.2) * v * rim;
  } else if (uMode == 2) {
    // Thermal: brightness read as heat, cold blue through red to hot white.
    o = l < 0.33 ? mix(vec3(0.0, 0.0, 0.3), vec3(0.6, 0.0, 0.6), l / 0.33)
      : l < 0.66 ? mix(vec3(0.6, 0.0, 0.6), vec3(1.0, 0.4, 0.0), (l - 0.33) / 0.33)
                 : mix(vec3(1.0, 0.4, 0.0), vec3(1.0, 1.0, 0.85), (l - 0.66) / 0.34);
  }
  fragColor = vec4(mix(c, o, clamp(uWeight, 0.0, 1.0)), 1.0);
}
)";

// Zero means the profile is not recognised, and Begin relies on it testing false to skip the pass.
// The match is exact, including case.
int ModeOf(const std::string& profile) {
  if (profile == "NightVision") return 1;
  if (profile == "Thermal") return 2;
  return 0;
}

}  // namespace

ImagePasses::~ImagePasses() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ImagePasses::Init(std::string& error) {
  if (!program_.Build(kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  return true;
}

// Later calls keep the same GL names and only replace their storage.
void ImagePasses::Resize(int width, int height) {
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter needs them, so without this line
  // it would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Binds the target but neither sets the viewport nor clears it.
bool ImagePasses::Begin(const World& world, int width, int height) {
  active_.clear();
  // A pass with an empty profile is looked up by its own name instead.
  if (const RenderSystem* render = world.Get<RenderSystem>())
    for (const ImagePass* p : render->passes())
      if (p->enabled && p->weight > 0)
        if (const int mode = ModeOf(p->profile.empty() ? p->name : p->profile)) active_.push_back({mode, p->weight});
  if (active_.empty()) return false;
  if (width != width_ || height != height_) Resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

// Depth testing and face culling stay disabled on return.
void ImagePasses::End(float time) {
  if (active_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  program_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(program_.Uniform("uScene"), 0);
  glUniform1f(program_.Uniform("uTime"), time);
  // One pass at a time over the scene; a second pass works on the first one's picture.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    glUniform1i(program_.Uniform("uMode"), active_[i].mode);
    glUniform1f(program_.Uniform("uWeight"), active_[i].weight);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The window now holds this pass's result, and color_ is still the bound texture, so the copy
    // makes that result the next pass's input. The last pass has no reader and skips it: two
    // passes mean draw, copy, draw.
    if (i + 1 < active_.size()) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
  }
  glBindVertexArray(0);
}

}  // namespace stackup::gl
