#include "game/equipment/BulletScriptPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/EnemyDecoy.h"
#include "game/equipment/BreakableWall.h"
#include "game/equipment/Props.h"
#include "game/shared/SimplePool.h"

namespace stackup {

namespace {

constexpr int kLooseBodyLayer = 14;  // "Props": shots fling what lies on it
constexpr float kLookAhead = 1.0f;

}  // namespace

const MethodTable& BulletScriptPlayer::Methods() const {
  static const MethodTable table{Method<&BulletScriptPlayer::ReturnToPool>("ReturnToPool")};
  return table;
}

void BulletScriptPlayer::OnEnable() {
  lookAhead_.SetReach(speed * 10.0f * destroyAfter + kLookAhead);
  Invoke("ReturnToPool", destroyAfter);
}

void BulletScriptPlayer::ReturnToPool() { SimplePool::Takeobj(gameObject()); }

void BulletScriptPlayer::Update() {
  Transform& t = transform();
  // Its heading is worked out again only when something other than its own flight moved it
  // (its launch, or what it touched): a tracer steps every frame.
  if (t.version() != flownVersion_) forward_ = t.forward();
  Vec3 here = t.position();
  if (PhysicsWorld* physics = world().Get<PhysicsWorld>())
    if (const auto hit = physics->RaycastAlong(lookAhead_, here, forward_, kLookAhead, layerCollision)) [[unlikely]] {
      if (!Struck(*hit)) return;
      here = t.position();
    }
  t.SetPosition(here + forward_ * (speed * world().time().deltaTime() * 10.0f));
  flownVersion_ = t.version();
}

bool BulletScriptPlayer::Struck(const RaycastHit& hit) {
  React(hit);
  if (!gameObject().activeSelf()) return false;  // a wall took it back
  forward_ = transform().forward();              // what it touched may have moved it
  return true;
}

void BulletScriptPlayer::React(const RaycastHit& hit) {
  PhysicsWorld& physics = *world().Get<PhysicsWorld>();
  const Vec3 here = transform().position();
  const Vec3 forward = transform().forward();
  // 1. props within reach are knocked
  for (Collider* c : physics.OverlapSphere(here, kLookAhead))
    if (Props* prop = c->gameObject().GetComponent<Props>()) prop->KnockBack();
  GameObject& o = hit.collider->gameObject();
  // 2. loose bodies fly; anything not on a hinge gets a push
  if (Rigidbody* body = hit.rigidbody) {
    if (body->gameObject().layer() == kLooseBodyLayer) body->SetVelocity(5.0f * Vec3::Up() + 10.0f * forward);
    if (!o.GetComponent<HingeJoint>()) body->AddForce(100.0f * Vec3::Up() + 100.0f * forward);
  }
  // 3. a wall ends the flight
  if (o.CompareTag("Wall")) SimplePool::Takeobj(gameObject());
  // 4. glass shatters
  if (BreakableWall* wall = o.GetComponentInParent<BreakableWall>(); wall && wall->IsGlass) wall->FragmentNow();
  // 5. a decoy learns where it was shot from
  if (EnemyDecoy* decoy = o.GetComponent<EnemyDecoy>()) decoy->GetShotFrom(here);
}

}  // namespace stackup
