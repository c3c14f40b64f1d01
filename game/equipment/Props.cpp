/*
 * Switches a prop's body between kinematic rest and free physics. Awake sets the starting state,
 * and a knock or a collision frees the body. A knock also starts CheckRigidbody, which invokes
 * itself by name through the method table until it can freeze the body again, while Update
 * advances the timer that KnockBack resets.
 */
#include "game/equipment/Props.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace stackup {

namespace {
constexpr float kRestSpeed = 0.1f;  // m/s and rad/s under which a prop counts as still
}

const MethodTable& Props::Methods() const {
  static const MethodTable table{
      Method<&Props::CheckRigidbody>("CheckRigidbody"),
      Method<&Props::DestroyProp>("DestroyProp"),
  };
  return table;
}

void Props::Awake() {
  if (!rb) rb = gameObject().GetComponent<Rigidbody>();
  mc = gameObject().GetComponent<MeshCollider>();
  bc = gameObject().GetComponent<BoxCollider>();
  if (Rigidbody* body = rb.get()) {
    body->SetIsKinematic(true);
    if (NotKinematicWhenActive) body->SetIsKinematic(false);
  }
  if (MeshCollider* mesh = mc.get()) mesh->SetConvex(true);  // a moving body needs a convex shape
  if (!mc && !bc) bc = &gameObject().AddComponent<BoxCollider>();
  if (DestroyOnceActive) Invoke("DestroyProp", 1.0f);
}

void Props::Update() { rb_timer += world().time().deltaTime(); }

void Props::OnCollisionEnter(const Collision&) {
  if (NoInfluence) return;
  if (Rigidbody* body = rb.get()) body->SetIsKinematic(false);
}

void Props::KnockBack() {
  rb_timer = 0.0f;
  if (Rigidbody* body = rb.get()) body->SetIsKinematic(false);
  // Drops a pending check first, so repeated knocks leave one chain of checks instead of several.
  CancelInvoke("CheckRigidbody");
  Invoke("CheckRigidbody", 1.0f);
}

void Props::GetDamage(float) { KnockBack(); }

void Props::CheckRigidbody() {
  Rigidbody* body = rb.get();
  if (!body) return;
  const bool still = body->velocity().Magnitude() < kRestSpeed && body->angularVelocity().Magnitude() < kRestSpeed;
  // Low speed alone could also mean the body has not started moving yet, so the timer must pass 1
  // s too: at 0.05 m/s it sleeps after 1.2 s, but not after 0.8 s.
  if (still && !body->isKinematic() && rb_timer > 1.0f) {
    body->SetIsKinematic(true);
    if (DestroyOnceActive) DestroyProp();
    return;
  }
  Invoke("CheckRigidbody", 1.0f);
}

void Props::DestroyProp() { world().Destroy(gameObject()); }

}  // namespace stackup
