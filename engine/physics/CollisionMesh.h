#pragma once
// Triangles a MeshCollider is built from, in the object's local frame. Shared, never
// changed once made: colliders keep a shared pointer to it.
#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"

namespace stackup {

struct CollisionMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from the front
};

}  // namespace stackup
