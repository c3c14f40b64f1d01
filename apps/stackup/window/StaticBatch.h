#pragma once
// The map's still boxes merged into one world-space mesh, so a whole map draws in one call.
// The batch is rebuilt only when the set of still boxes changes (a map loads, a wall is
// destroyed, something that stood still starts to move).
#include <cstdint>
#include <vector>

#include "apps/stackup/window/GlMath.h"
#include "apps/stackup/window/PrimitiveMeshes.h"

namespace stackup::gl {

struct BatchBox {
  const void* owner = nullptr;  // identifies the box between frames
  std::uint32_t version = 0;    // its transform's version when it was taken
  Mat4 model;                   // unit box -> world
  Color color;
  float gloss = 0;
};

class StaticBatch {
 public:
  // Rebuild from `boxes` unless they are the ones already built; true when it rebuilt.
  bool Update(const std::vector<BatchBox>& boxes);
  // One draw call (nothing when empty).
  void Draw() const { mesh_.Draw(); }
  std::size_t boxCount() const { return boxes_; }
  bool empty() const { return boxes_ == 0; }

 private:
  GpuMesh mesh_;
  MeshData unit_ = UnitBox();
  std::uint64_t signature_ = 0;
  std::size_t boxes_ = 0;
};

}  // namespace stackup::gl
