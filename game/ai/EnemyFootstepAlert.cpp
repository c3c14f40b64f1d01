#include "game/ai/EnemyFootstepAlert.h"

#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/HostileNet.h"

namespace stackup {

void EnemyFootstepAlert::Awake() {
  if (!owner) owner = gameObject().GetComponentInParent<EnemyAI>();
}

void EnemyFootstepAlert::SoundAlert(float radius) {
  if (radius <= 0.0f || !IsHostPeer(world())) return;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return;
  const Vec3 step = transform().position();
  const int layer = world().layers().NameToLayer("EnemyMainCol");
  const std::uint32_t mask = layer >= 0 ? (1u << layer) : kAllLayers;
  std::vector<EnemyAI*> heard;
  for (Collider* c : physics->OverlapSphere(step, radius, mask)) {
    EnemyAI* enemy = c->gameObject().GetComponent<EnemyAI>();
    // The backup controller takes no part in alerts. Hostiles are measured feet to feet, so
    // the range does not depend on the size of the listener's collider.
    if (!enemy || enemy == owner.get() || typeid(*enemy) != typeid(EnemyAI)) continue;
    if (Distance(enemy->transform().position(), step) > radius) continue;
    bool seen = false;
    for (EnemyAI* e : heard) seen = seen || e == enemy;
    if (!seen) heard.push_back(enemy);
  }
  for (EnemyAI* enemy : heard) enemy->LookAt_LookAround(step, 1);
}

}  // namespace stackup
