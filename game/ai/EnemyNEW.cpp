/*
 * Turns a fixed hostile toward a target that its detector holds and no wall hides. Update runs on
 * the host alone and accumulates sight time in SeeTimer; a single frame without a clear view
 * resets it.
 */
#include "game/ai/EnemyNEW.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/HostileNet.h"
#include "net/client/NetworkView.h"

namespace stackup {

void EnemyNEW::Awake() {
  if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
}

void EnemyNEW::Update() {
  if (!IsHostPeer(world())) return;
  const DetectObsParent* eyes = PlayerDetect.get();
  GameObject* target = eyes && eyes->Obstruction ? eyes->Object.get() : nullptr;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  const Vec3 eye = transform().position() + Vec3{0, 1.5f, 0};
  // Without a physics world the line counts as clear.
  if (target && !(physics && physics->Linecast(eye, target->transform().position(), WallFloorMask))) {
    const float dt = world().time().deltaTime();
    SeeTimer += dt;
    SeePlayer = false;
    if (SeeTimer > 0.2f) {
      SeePlayer = true;
      Vec3 to = target->transform().position() - transform().position();
      // Flattening the direction keeps the body upright when the target stands higher or lower.
      to.y = 0.0f;
      if (to.SqrMagnitude() > 1e-10f)
        transform().SetRotation(Quat::Slerp(transform().rotation(), Quat::LookRotation(to), dt * RotateSpeed));
    }
    return;
  }
  SeeTimer = 0.0f;
  SeePlayer = false;
}

}  // namespace stackup
