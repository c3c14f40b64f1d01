#pragma once
// The shapes the world is made of (unit box, sphere and open cylinder) as vertex lists, and
// a GPU mesh that holds any vertex list with its indices.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup::gl {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Color color{1, 1, 1, 1};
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
