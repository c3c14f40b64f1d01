#pragma once
// The mesh-combining step's output on an object: the merged triangles of the walls below it.
#include <memory>

#include "engine/core/Component.h"

namespace stackup {

struct CollisionMesh;

class CombinedMesh : public Behaviour<CombinedMesh> {
 public:
  std::shared_ptr<const CollisionMesh> mesh;
};

}  // namespace stackup
