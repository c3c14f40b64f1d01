#include "apps/stackup/window/ShadowPass.h"

#include <cmath>

#include "apps/stackup/window/GlApi.h"

namespace stackup::gl {

namespace {

// How far along the light the map reaches on either side of its focus: a tall building's
// roof above the eye still casts into the street.
constexpr float kDepthReach = 60.0f;

const char* kDepthVertex = R"(
in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Only depth is written; GLES still wants a fragment stage.
const char* kDepthFragment = R"(
void main() {}
)";

// Left-handed orthographic box: x, y in [-h, h], z in [-reach, reach] of light space.
unsigned DepthTexture(int size) {
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a comparison sampler blends four depth tests: the filter's taps each
  // give a soft step instead of a hard one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// A depth-only framebuffer on `texture`; 0 with `error` set when the driver refuses it.
unsigned DepthFramebuffer(unsigned texture, std::string& error) {
  unsigned fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
    glDeleteFramebuffers(1, &fbo);
    return 0;
  }
  return fbo;
}

Mat4 Ortho(float h, float reach) {
  Mat4 r;
  r.at(0, 0) = 1.0f / h;
  r.at(1, 1) = 1.0f / h;
  r.at(2, 2) = 1.0f / reach;
  return r;
}

}  // namespace

ShadowPass::~ShadowPass() {
  for (unsigned fbo : {fbo_, stillFbo_})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (unsigned map : {map_, stillMap_})
    if (map) glDeleteTextures(1, &map);
}

bool ShadowPass::Init(std::string& error) {
  if (!depth_.Build(kDepthVertex, kDepthFragment, error)) return false;
  map_ = DepthTexture(kSize);
  stillMap_ = DepthTexture(kSize);
  fbo_ = DepthFramebuffer(map_, error);
  stillFbo_ = fbo_ ? DepthFramebuffer(stillMap_, error) : 0;
  return fbo_ && stillFbo_;
}

void ShadowPass::Aim(const Vec3& direction, const Vec3& focus) {
  const Vec3 d = direction.Normalized();
  // Any up that is not along the light will do; the square's turn about the light stays fixed.
  const Quat q = Quat::LookRotation(d, std::fabs(d.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
  const Mat4 view = Mat4::View({}, q);
  Vec3 centre = view.TransformPoint(focus);
  // Whole steps are whole texels too, so a shadow's edge lands on the same texels after a step.
  centre.x = std::floor(centre.x / kStep) * kStep;
  centre.y = std::floor(centre.y / kStep) * kStep;
  viewProj_ = Ortho(kHalfWidth, kDepthReach) * Mat4::Translation(centre * -1.0f) * view;
  // Clip space -1..1 to texture space 0..1 on all three axes.
  Mat4 bias = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scaling({0.5f, 0.5f, 0.5f});
  texture_ = bias * viewProj_;
}

bool ShadowPass::StillMapStale(std::uint64_t stillVersion) const {
  return !stillDrawn_ || stillVersion != stillVersion_ || stillViewProj_.m != viewProj_.m;
}

void ShadowPass::BeginStill(std::uint64_t stillVersion) {
  stillVersion_ = stillVersion;
  stillViewProj_ = viewProj_;
  stillDrawn_ = true;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
  glGetIntegerv(GL_VIEWPORT, previousViewport_);
  glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
  glViewport(0, 0, kSize, kSize);
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  UseDepthState();
}

void ShadowPass::Begin() {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
  glGetIntegerv(GL_VIEWPORT, previousViewport_);
  glDisable(GL_SCISSOR_TEST);
  // This frame's map starts as the kept one.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kSize, kSize);
  UseDepthState();
}

void ShadowPass::UseDepthState() {
  glEnable(GL_DEPTH_TEST);
  // Back faces into the map: the lit front faces then sit in front of the depth they are
  // compared with, so a wall does not shadow itself in stripes.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  glUniformMatrix4fv(depth_.Uniform("uViewProj"), 1, GL_FALSE, viewProj_.data());
  const Mat4 identity;
  glUniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, identity.data());
}

void ShadowPass::End() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
  glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
}

void ShadowPass::BindTexture() const {
  glActiveTexture(GL_TEXTURE0 + kUnit);
  glBindTexture(GL_TEXTURE_2D, map_);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace stackup::gl
