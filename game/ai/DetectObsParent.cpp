/*
 * BoxCast is the entry point: it computes the eye point once, keeps the held target if that still
 * passes, and otherwise searches the two view boxes. Object and Obstruction are written together,
 * so a reader should check Obstruction before using Object. Both the keep test and the search rely
 * on StandingBody and Clear.
 */
#include "game/ai/DetectObsParent.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/EnemyAI.h"
#include "game/shared/PlayerMarker.h"

namespace stackup {

void DetectObsParent::OnEnable() {
  if (!manager) manager = HostileMissionRef::Find(world());
  if (!enemyAI) enemyAI = gameObject().GetComponentInParent<EnemyAI>();
  // A melee hostile aims low: its target point sits below the body's origin.
  if (const EnemyAI* ai = enemyAI.get(); ai && ai->IsMelee) offsetPlayer = -0.2f;
}

std::uint32_t DetectObsParent::Opaque() const {
  const HostileMission* m = manager.get();
  return m ? m->OpaqueMask() : 0u;
}

Vec3 DetectObsParent::Eye() const {
  const EnemyAI* ai = enemyAI.get();
  if (!ai) return transform().position();
  // A melee hostile looks from 0.2 m above its root instead of from its head.
  if (ai->IsMelee) return ai->transform().position() + Vec3{0, 0.2f, 0};
  return ai->head ? ai->head->transform().position() : ai->transform().position();
}

bool DetectObsParent::Clear(const Vec3& eye, const GameObject& target) const {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  // Without physics every line counts as clear. The line ends offsetPlayer above the target's
  // origin, or below it when negative.
  return !physics || !physics->Linecast(eye, target.transform().position() + Vec3{0, offsetPlayer, 0}, Opaque());
}

// A player marker decides alone, so a downed local player is refused even on the standing-body
// layer.
bool DetectObsParent::StandingBody(const GameObject& o) {
  // This peer's own player is seen by its body (its avatar's hit collider is off here).
  if (const PlayerMarker* p = PlayerMarkerOf(o)) return p->Standing();
  return o.layer() == kStandingBodyLayer;
}

bool DetectObsParent::SearchBox(const GameObject* box, const Vec3& eye) {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics || !box || !box->activeInHierarchy()) return false;
  const Transform& t = box->transform();
  // The box is given by half sizes: a scale of (4, 2, 10) reaches 2, 1 and 5 from the centre. The
  // first body that passes is taken, not the nearest.
  for (Collider* c : physics->OverlapBox(t.position(), t.lossyScale() * 0.5f, t.rotation(), playerLayer)) {
    if (!StandingBody(c->gameObject()) || !Clear(eye, c->gameObject())) continue;
    Object = &c->gameObject();
    Obstruction = true;
    return true;
  }
  return false;
}

bool DetectObsParent::BoxCast() {
  const Vec3 eye = Eye();
  if (GameObject* held = Obstruction ? Object.get() : nullptr) {
    if (held->activeInHierarchy() && StandingBody(*held) && Clear(eye, *held)) return true;
  }
  // Cleared before the search, so a search that finds nothing leaves no old target behind.
  Obstruction = false;
  Object = nullptr;
  return SearchBox(box1.get(), eye) || SearchBox(box2.get(), eye);
}

}  // namespace stackup
