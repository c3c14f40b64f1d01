/*
 * Turns the particles of many systems into one instance array and draws it as camera-facing quads
 * with at most two instanced calls. Init builds the shader and the shared quad and must succeed
 * before Draw. Draw gathers alpha-blended particles ahead of additive ones, sorts the first group,
 * uploads the whole array and issues a call for each group that is not empty. Bind aims the
 * per-particle attributes at the start of the group about to be drawn.
 */
#include "apps/stackup/window/ParticleRenderer.h"

#include <algorithm>
#include <cstddef>

#include "apps/stackup/window/GlApi.h"
#include "engine/render/ParticleSystem.h"

namespace stackup::gl {

namespace {

// A unit quad's corners, expanded about each particle's centre along the axes that face the eye.
const char* kParticleVertex = R"(
in vec2 aCorner;
in vec4 aCentreSize;
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 centre = aCentreSize.xyz;
  vec3 toEye = normalize(uEye - centre);
  vec3 side = cross(vec3(0.0, 1.0, 0.0), toEye);
  side = dot(side, side) < 1e-6 ? vec3(1.0, 0.0, 0.0) : normalize(side);
  vec3 up = cross(toEye, side);
  vec3 world = centre + (side * aCorner.x + up * aCorner.y) * aCentreSize.w;
  vCorner = aCorner * 2.0;
  vColor = aColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Round and soft-edged: full in the middle, gone at the rim.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
  fragColor = vec4(vColor.rgb, a);
}
)";

// Ordered for a triangle strip: bottom left, bottom right, top left, top right. The corners lie
// half a unit out, so a particle's size is its full width, and the shader's doubling makes the rim
// of the disc fall at radius 1.
constexpr float kCorners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};

}  // namespace

ParticleRenderer::~ParticleRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (corners_) glDeleteBuffers(1, &corners_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool ParticleRenderer::Init(std::string& error) {
  if (!program_.Build(kParticleVertex, kParticleFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &corners_);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
  // Only the corner attribute is fixed here, since its source never changes. It keeps divisor 0
  // and so advances per vertex, while Bind sets up the per-particle attributes for each draw.
  const GLint corner = glGetAttribLocation(program_.id(), "aCorner");
  glEnableVertexAttribArray(static_cast<GLuint>(corner));
  glVertexAttribPointer(static_cast<GLuint>(corner), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  return true;
}

// Needs vao_ bound, because the attribute pointers are recorded in the bound vertex array.
void ParticleRenderer::Bind(std::size_t firstInstance) const {
  // GLES 3.0 has no base instance: the second draw points the per-particle attributes further in.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  // With 32-byte instances, firstInstance 3 gives a base of 96, so centres are read from byte 96
  // and colours from byte 112.
  const std::size_t base = firstInstance * sizeof(Instance);
  const auto centre = static_cast<GLuint>(glGetAttribLocation(program_.id(), "aCentreSize"));
  const auto color = static_cast<GLuint>(glGetAttribLocation(program_.id(), "aColor"));
  glEnableVertexAttribArray(centre);
  // Four floats starting at centre also take in the size that follows it, which the shader reads
  // as aCentreSize.w. The two fields must stay adjacent and in this order.
  glVertexAttribPointer(centre, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, centre)));
  // Divisor 1 advances the attribute once per particle rather than once per corner.
  glVertexAttribDivisor(centre, 1);
  glEnableVertexAttribArray(color);
  glVertexAttribPointer(color, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(color, 1);
}

int ParticleRenderer::Draw(const std::vector<const ParticleSystem*>& systems, const Mat4& viewProj, const Vec3& eye) {
  // Covering particles first, light-adding ones after, in one buffer.
  instances_.clear();
  for (ParticleBlend pass : {ParticleBlend::Alpha, ParticleBlend::Additive}) {
    // At the start of the additive round the array holds just the alpha particles, so its length
    // marks the boundary. With 5 alpha and 3 additive particles, covering_ is 5 and drawn_ ends up
    // 8.
    if (pass == ParticleBlend::Additive) covering_ = instances_.size();
    for (const ParticleSystem* system : systems) {
      if (system->blend != pass) continue;
      for (const Particle& p : system->particles())
        instances_.push_back({{p.position.x, p.position.y, p.position.z}, p.size, {p.color.r, p.color.g, p.color.b, p.color.a}});
    }
  }
  drawn_ = instances_.size();
  // An empty frame leaves before any GL state is touched.
  if (drawn_ == 0) return 0;
  // Covering particles blend over what was drawn before them: the farthest go first. (Adding
  // light does not depend on the order.)
  auto away = [&](const Instance& i) {
    // The squared distance gives the same order as the distance and saves a square root in each
    // comparison.
    const float dx = i.centre[0] - eye.x, dy = i.centre[1] - eye.y, dz = i.centre[2] - eye.z;
    return dx * dx + dy * dy + dz * dz;
  };
  // Sorting spans all alpha systems together, so particles of overlapping systems interleave
  // correctly. The additive tail stays in gathering order.
  std::sort(instances_.begin(), instances_.begin() + static_cast<std::ptrdiff_t>(covering_),
            [&](const Instance& a, const Instance& b) { return away(a) > away(b); });

  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniform3f(program_.Uniform("uEye"), eye.x, eye.y, eye.z);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(drawn_ * sizeof(Instance));
  // The buffer only grows; a frame with as many particles as before reuses it.
  if (drawn_ > bufferCapacity_) {
    // Doubling leaves headroom: 100 particles reserve room for 200, so a later frame with 150 does
    // not reallocate. The null data only reserves storage, and the glBufferSubData call below
    // fills it.
    bufferCapacity_ = drawn_ * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  int draws = 0;
  if (covering_ > 0) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Bind(0);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(covering_));
    ++draws;
  }
  if (drawn_ > covering_) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Bind(covering_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(drawn_ - covering_));
    ++draws;
  }
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth writes must come back on, or a later depth clear would have no effect. Culling and
  // blending are likewise set to fixed values here, not to whatever the caller had before.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  return draws;
}

}  // namespace stackup::gl
