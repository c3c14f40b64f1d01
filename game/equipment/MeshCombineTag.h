#pragma once
// Merged wall meshes stop shots: when created, every child that holds a combined mesh is
// tagged "Wall", put on layer 9 ("Wall") and given a mesh collider of that mesh.
#include "engine/core/Component.h"
#include "game/equipment/CombinedMesh.h"

namespace stackup {

class MeshCombineTag : public Behaviour<MeshCombineTag> {
 public:
  void Awake() override;
};

}  // namespace stackup
