#pragma once
// The shapes the world is made of (unit box, sphere and open cylinder) as vertex lists, and
// a GPU mesh that holds any vertex list with its indices.
#include <cstdint>
#include <vector>

#include "apps/stackup/window/GlMath.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup::gl {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Color color{1, 1, 1, 1};
  // Where on its box face the vertex is, in metres from the face's first corner, and the
  // face's size: the shader darkens a thin rim along every edge, so a box reads apart from
  // the box behind it. Zero size: a curved surface, no rim. Unit meshes hold 0..1 here.
  Vec2 face{};
  Vec2 faceSize{};
  float gloss = 0;  // 0 matte .. 1 polished
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Box from -0.5 to 0.5 on each axis, outward faces wound for the renderer's front face.
MeshData UnitBox();
// Sphere of radius 0.5 about the origin.
MeshData UnitSphere(int rings = 10, int segments = 16);
// Side of a cylinder of radius 0.5 along y from -0.5 to 0.5 (the ends are left open: the
// capsules that use it cap them with spheres).
MeshData UnitCylinder(int segments = 16);

// `unit` (one of the meshes above) placed by `model` into `out`, its normals through `normal`
// (the inverse transpose), in `color`; box faces get their size in metres.
void AppendShape(MeshData& out, const MeshData& unit, const Mat4& model, const Mat4& normal, const Color& color,
                 float gloss);

// Vertices and indices uploaded once (static) or replaced as a whole (Upload again).
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Upload(const MeshData& data);
  // One draw call of every triangle.
  void Draw() const;
  std::size_t indexCount() const { return count_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t count_ = 0;
};

}  // namespace stackup::gl
