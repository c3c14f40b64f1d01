/*
 * Tips a prop over once shot and passes the shot's origin to nearby hostiles. GetShotFrom sets the
 * flag that Update waits for; the alert itself needs a physics world, the fall does not.
 */
#include "game/ai/EnemyDecoy.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/EnemyAI.h"

namespace stackup {

void EnemyDecoy::OnEnable() { rotation = 0.0f; }

void EnemyDecoy::GetShotFrom(Vec3 shotFrom) {
  Shot = true;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return;
  for (Collider* c : physics->OverlapSphere(transform().position(), kAlertRadius))
    if (EnemyAI* enemy = c->gameObject().GetComponent<EnemyAI>()) enemy->LookAt_LookAround(shotFrom, 1);
}

void EnemyDecoy::Update() {
  if (!Shot) return;
  // Progress is capped at 1: a 0.1 s frame adds 0.3, or 27 degrees.
  t = std::min(1.0f, t + 3.0f * world().time().deltaTime());
  rotation = 90.0f * t;
  transform().SetLocalRotation(Quat::Euler(rotation, 0.0f, 0.0f));
}

}  // namespace stackup
