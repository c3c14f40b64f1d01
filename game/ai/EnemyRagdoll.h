#pragma once
// The body that replaces a dead hostile (and a downed-for-good squad-mate): it starts in the
// live body's last pose, falls under physics for a while, then freezes where it lies; a
// hostile's ragdoll is removed later.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Collider;
class GameObject;
class Joint;
class Rigidbody;

class EnemyRagdoll : public Behaviour<EnemyRagdoll> {
 public:
  const MethodTable& Methods() const override;

  // Take the live pose of `colliderPositions` at `pos`; show the gun of `charIndex` (0 shotgun,
  // 1 SMG, 2 melee weapon, 3 shielder gun and shield) unless handcuffed, and the mask.
  void Die(const std::vector<Ref<GameObject>>& colliderPositions, int charIndex, int maskIndex, GameObject& pos,
           bool surrenderedHandcuff);
  // The squad-mate's fall: pose only; it is never removed.
  void AllyDie(const std::vector<Ref<GameObject>>& colliderPositions, GameObject& pos);
  // Joints, then bodies, then colliders go: the body freezes in its pose.
  void DisableRB();
  void DestroyNow();

  std::vector<Ref<GameObject>> RagdollColliders;
  std::vector<Ref<GameObject>> Masks;
  std::vector<Ref<GameObject>> Guns;  // by kind
  Ref<GameObject> Shield;
  std::vector<Ref<Rigidbody>> rbs;
  std::vector<Ref<Collider>> colliders;
  std::vector<Ref<Joint>> cj;
  float freezeAfter = 3.0f;
  float removeAfter = 30.0f;

 private:
  void TakePose(const std::vector<Ref<GameObject>>& colliderPositions, GameObject& pos);
};

}  // namespace stackup
