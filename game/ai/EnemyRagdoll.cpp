/*
 * Poses a replacement body from the live one, lets it fall and later freezes it. Die and AllyDie
 * share TakePose and both schedule DisableRB; Die also shows weapon and mask and schedules
 * DestroyNow. The delayed calls find their methods by the names in the table.
 */
#include "game/ai/EnemyRagdoll.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace stackup {

const MethodTable& EnemyRagdoll::Methods() const {
  static const MethodTable table{
      Method<&EnemyRagdoll::DisableRB>("DisableRB"),
      Method<&EnemyRagdoll::DestroyNow>("DestroyNow"),
  };
  return table;
}

// Bones are paired by index, so both lists must have the same order; surplus entries and null
// references are skipped. Positions and rotations are copied in world space, after the root has
// been moved, since moving it later would carry child bones along.
void EnemyRagdoll::TakePose(const std::vector<Ref<GameObject>>& colliderPositions, GameObject& pos) {
  transform().SetPosition(pos.transform().position());
  for (std::size_t i = 0; i < colliderPositions.size() && i < RagdollColliders.size(); ++i) {
    const GameObject* from = colliderPositions[i].get();
    GameObject* to = RagdollColliders[i].get();
    if (!from || !to) continue;
    to->transform().SetPositionAndRotation(from->transform().position(), from->transform().rotation());
    // A folded leg is shorter than a straight one: the ragdoll starts with the live box.
    const BoxCollider* live = from->GetComponent<BoxCollider>();
    BoxCollider* dead = to->GetComponent<BoxCollider>();
    if (live && dead && live->size() != dead->size()) dead->SetSize(live->size());
  }
}

void EnemyRagdoll::Die(const std::vector<Ref<GameObject>>& colliderPositions, int charIndex, int maskIndex,
                       GameObject& pos, bool surrenderedHandcuff) {
  TakePose(colliderPositions, pos);
  if (!surrenderedHandcuff) {
    // An index outside the list shows nothing, so a negative maskIndex below likewise means no
    // mask.
    if (charIndex >= 0 && static_cast<std::size_t>(charIndex) < Guns.size())
      if (GameObject* g = Guns[static_cast<std::size_t>(charIndex)].get()) g->SetActive(true);
    if (charIndex == 3)
      if (GameObject* s = Shield.get()) s->SetActive(true);
  }
  if (maskIndex >= 0 && static_cast<std::size_t>(maskIndex) < Masks.size())
    if (GameObject* m = Masks[static_cast<std::size_t>(maskIndex)].get()) m->SetActive(true);
  // With the defaults the body falls for 3 s, then lies frozen until it is removed at 30 s.
  Invoke("DisableRB", freezeAfter);
  Invoke("DestroyNow", removeAfter);
}

void EnemyRagdoll::AllyDie(const std::vector<Ref<GameObject>>& colliderPositions, GameObject& pos) {
  TakePose(colliderPositions, pos);
  Invoke("DisableRB", freezeAfter);
}

void EnemyRagdoll::DisableRB() {
  // Joints go first so that none is left attached to a body already destroyed.
  for (const Ref<Joint>& j : cj)
    if (Joint* joint = j.get()) world().Destroy(*joint);
  for (const Ref<Rigidbody>& b : rbs)
    if (Rigidbody* body = b.get()) world().Destroy(*body);
  for (const Ref<Collider>& c : colliders)
    if (Collider* col = c.get()) col->SetEnabled(false);
}

void EnemyRagdoll::DestroyNow() { world().Destroy(gameObject()); }

}  // namespace stackup
