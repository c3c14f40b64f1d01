#pragma once
// Merged wall meshes stop shots: when created, every child that holds a combined mesh is
// tagged "Wall", put on layer 9 ("Wall") and given a mesh collider of that mesh.
#include <memory>

#include "engine/core/Component.h"

namespace stackup {

struct CollisionMesh;

// The mesh-combining step's output on a child: the merged triangles.
class CombinedMesh : public Behaviour<CombinedMesh> {
 public:
  std::shared_ptr<const CollisionMesh> mesh;
};

class MeshCombineTag : public Behaviour<MeshCombineTag> {
 public:
  void Awake() override;
};

}  // namespace stackup
