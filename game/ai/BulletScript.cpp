/*
 * Moves a bullet each frame and casts a short ray along its path at each physics step. The first
 * enable starts the lifetime timer and tests at once, so something right at the muzzle is hit
 * before any movement. HasHitTarget ends the harm to players and squad-mates but not the flight,
 * while removing_ ends the hit tests once the host has asked for the destroy.
 */
#include "game/ai/BulletScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AllyAI.h"
#include "game/ai/HostileNet.h"
#include "game/shared/PlayerMarker.h"

namespace stackup {

const MethodTable& BulletScript::Methods() const {
  static const MethodTable table{Method<&BulletScript::DestroyAfter>("DestroyAfter")};
  return table;
}

void BulletScript::OnEnable() {
  // Enabling the bullet again must not start a second lifetime timer.
  if (started_) return;
  started_ = true;
  Invoke("DestroyAfter", destroyAfter);
  HitTest();
}

void BulletScript::Update() {
  transform().SetPosition(transform().position() + transform().forward() * (speed * 10.0f * world().time().deltaTime()));
}

void BulletScript::FixedUpdate() { HitTest(); }

void BulletScript::DestroyAfter() { Remove(); }

void BulletScript::Remove() {
  // A wall hit and the timer can both ask for removal; removing_ keeps NetDestroy to one call.
  if (removing_ || !IsHostPeer(world())) return;
  removing_ = true;
  NetDestroy(world(), gameObject());
}

namespace {

// The live player among the object's parents (a switched-off controller is not one).
PlayerMarker* LivePlayerAbove(GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (PlayerMarker* m = PlayerMarkerOf(t->gameObject())) return m;
  return nullptr;
}

}  // namespace

void BulletScript::HitTest() {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics || removing_) return;
  const Vec3 forward = transform().forward();
  // The ray starts 0.5 m behind the bullet and is 2 m long, so it reaches 1.5 m ahead and still
  // meets a surface the bullet's centre has just passed.
  const Vec3 from = transform().position() - forward * 0.5f;
  const auto hit = physics->Raycast(from, forward, 2.0f, layerCollision);
  if (!hit || !hit->collider) return;
  GameObject& o = hit->collider->gameObject();
  if (o.CompareTag("Player") && !AllyBullet && !HasHitTarget) {
    if (PlayerMarker* p = LivePlayerAbove(o)) p->TakeDamage(damage);
    // The squad-mate is told the shot came from a point 2 m back along the flight path.
    if (AllyAI* ally = o.GetComponentInParent<AllyAI>()) ally->TakeDamage(damage, transform().position() - forward * 2.0f);
    HasHitTarget = true;  // it flies on, but hurts nobody else
  }
  if (o.CompareTag("Wall")) Remove();
  if (o.CompareTag("Fragments"))
    if (Rigidbody* body = hit->collider->attachedRigidbody()) body->SetIsKinematic(true);
  if (o.CompareTag("RiotShield")) Remove();
}

}  // namespace stackup
