/*
 * Builds unit shapes as vertex and index lists, bakes placed copies of them into larger lists, and
 * holds such a list on the GPU. A unit shape goes through AppendShape, which transforms it and
 * adds it to a combined mesh, and GpuMesh::Upload then sends a finished mesh for Draw to render.
 * Box faces are told apart from curved surfaces by a nonzero faceSize, and the layout of four
 * vertices per face that UnitBox produces is what AppendShape depends on.
 */
#include "apps/stackup/window/PrimitiveMeshes.h"

#include <cmath>
#include <cstddef>

#include "apps/stackup/window/GlApi.h"

namespace stackup::gl {

namespace {

constexpr float kPi = 3.14159265f;

// Two triangles of a quad a-b-c-d, wound so the renderer's front face (clockwise as seen
// from outside, in the left-handed frame) faces the outside.
void Quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
  // Indices are relative to the whole mesh, so each quad starts at the current vertex count. The
  // third face of a box begins at 8 and adds 8, 9, 10 and 8, 10, 11.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  // Corners a, b, c, d at face places (0,0), (0,1), (1,1), (1,0): a->b runs along the second
  // face axis, b->c along the first.
  const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  int k = 0;
  for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n, Color::White(), uv[k++], {1, 1}, 0});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

// Faces share no vertices, because each corner needs a separate normal and face place on each of
// its three faces. That makes 24 vertices and 36 indices.
MeshData UnitBox() {
  MeshData m;
  const float h = 0.5f;
  // Each face: corners counter-clockwise seen from outside in a right-handed view, which is
  // clockwise in ours.
  Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

// Both counts are divisors and must be at least 1. The last column repeats the first at a full
// turn, which closes the seam, so the defaults of 10 and 16 give 11 * 17 = 187 vertices.
MeshData UnitSphere(int rings, int segments) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m.vertices.push_back({n * 0.5f, n, Color::White()});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // a is on the current ring and b is the same column one ring further down. At the poles a
      // ring shrinks to a point, so one of the two triangles there has practically no area.
      const std::uint32_t a = r * row + s, b = a + row;
      for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
    }
  return m;
}

// Vertices come in pairs, bottom then top, so column s owns 2s and 2s + 1. The first column is
// repeated at the end to close the side.
MeshData UnitCylinder(int segments) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const Vec3 n{std::cos(phi), 0, std::sin(phi)};
    m.vertices.push_back({n * 0.5f + Vec3{0, -0.5f, 0}, n, Color::White()});
    m.vertices.push_back({n * 0.5f + Vec3{0, 0.5f, 0}, n, Color::White()});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    const std::uint32_t a = 2 * s;
    // For s = 3 the triangles are 6, 7, 8 and 7, 9, 8, which join column 3 to column 4.
    for (std::uint32_t i : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) m.indices.push_back(i);
  }
  return m;
}

void AppendShape(MeshData& out, const MeshData& unit, const Mat4& model, const Mat4& normal, const Color& color,
                 float gloss) {
  // Taken before anything is added, so the unit's indices can be shifted past the vertices already
  // in out.
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  const std::size_t n = unit.vertices.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& v = unit.vertices[i];
    // Only the upper 3x3 part applies, since a direction has no position. Scaling changes the
    // length, hence the Normalized() calls below.
    const Vec3 nn{normal.at(0, 0) * v.normal.x + normal.at(0, 1) * v.normal.y + normal.at(0, 2) * v.normal.z,
                  normal.at(1, 0) * v.normal.x + normal.at(1, 1) * v.normal.y + normal.at(1, 2) * v.normal.z,
                  normal.at(2, 0) * v.normal.x + normal.at(2, 1) * v.normal.y + normal.at(2, 2) * v.normal.z};
    // Relies on box vertices coming in groups of four in Quad's corner order. The four share one
    // normal, so nn from the first serves them all.
    if (v.faceSize.x > 0 && i % 4 == 0 && i + 2 < n) {
      // A box face: its two edge lengths once the box is scaled.
      const Vec3 a = model.TransformPoint(unit.vertices[i].position), b = model.TransformPoint(unit.vertices[i + 1].position),
                 c = model.TransformPoint(unit.vertices[i + 2].position);
      // For a box scaled by (2, 3, 4), the +x face has b->c along z and a->b along y, giving size
      // (4, 3). The corner at face place (1, 1) then gets (4, 3).
      const Vec2 size{(c - b).Magnitude(), (b - a).Magnitude()};
      for (std::size_t k = 0; k < 4; ++k) {
        const Vertex& u = unit.vertices[i + k];
        Vertex x{model.TransformPoint(u.position), nn.Normalized(), color, {u.face.x * size.x, u.face.y * size.y}, size, gloss};
        out.vertices.push_back(x);
      }
      // Together with the loop's own increment this steps to the next face.
      i += 3;
      continue;
    }
    out.vertices.push_back({model.TransformPoint(v.position), nn.Normalized(), color, {}, {}, gloss});
  }
  for (std::uint32_t i : unit.indices) out.indices.push_back(base + i);
}

GpuMesh::~GpuMesh() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The vertex array is bound first because it records both the index buffer binding and the
// attribute pointers, so Draw has to bind nothing else. Calling it again keeps the GL names and
// replaces the contents.
void GpuMesh::Upload(const MeshData& data) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // Locations 0 to 4 are fixed here, so a shader drawing this mesh must declare its inputs at the
  // same numbers.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  // The face place and size go as one vec4 (they sit side by side in the vertex).
  static_assert(offsetof(Vertex, faceSize) == offsetof(Vertex, face) + sizeof(Vec2));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, face)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, gloss)));
  glBindVertexArray(0);
  count_ = data.indices.size();
}

void GpuMesh::Draw() const {
  // Covers a mesh that was never uploaded as well as one uploaded empty.
  if (!count_) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

}  // namespace stackup::gl
