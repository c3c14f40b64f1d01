/*
 * Readies merged child meshes for collision on creation; the search also returns this object,
 * which is skipped, and a child's existing mesh collider is kept.
 */
#include "game/equipment/MeshCombineTag.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"

namespace stackup {

void MeshCombineTag::Awake() {
  for (CombinedMesh* combined : gameObject().GetComponentsInChildren<CombinedMesh>(true)) {
    GameObject& o = combined->gameObject();
    if (&o == &gameObject()) continue;
    o.SetTag("Wall");
    o.SetLayer(9);
    if (!o.GetComponent<MeshCollider>()) o.AddComponent<MeshCollider>(combined->mesh);
  }
}

}  // namespace stackup
