#pragma once
// A loose physics prop (chairs, trays, boxes): asleep and kinematic until something knocks
// it, then physics takes over until it has come to rest again more than a second after the
// knock. Bullets, the knife and kicks call KnockBack; collisions wake it unless NoInfluence.
// Not synchronised: each peer's copy tumbles on its own.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class BoxCollider;
class MeshCollider;
class Rigidbody;

class Props : public Behaviour<Props> {
 public:
  const MethodTable& Methods() const override;
  // Find the colliders, sleep kinematic (awake when NotKinematicWhenActive), a convex mesh,
  // a box when it has none, and the self-removal of DestroyOnceActive.
  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  // Wake: physics takes over; the rest check follows after 1 s.
  void KnockBack();
  // Shots do the same as a knock.
  void GetDamage(float dmg);
  // Back to sleep once still and more than 1 s after the knock; else check again in 1 s.
  void CheckRigidbody();
  void DestroyProp();

  Ref<Rigidbody> rb;
  bool NoInfluence = false;
  bool DestroyOnceActive = false;
  bool NotKinematicWhenActive = false;
  Ref<MeshCollider> mc;
  Ref<BoxCollider> bc;
  float rb_timer = 0.0f;  // seconds since the last knock-back
};

}  // namespace stackup
