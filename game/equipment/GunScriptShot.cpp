// What a player's shot does in the world: one ray from the camera through the aim point,
// through at most one thin or shielded object, stopping on walls, hostiles, cameras, traps
// and minicams. Damage is dealt here, on the shooter's peer; the hostile's health component
// tells the others.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyCam.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/BreakableWall.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/Mine.h"
#include "game/equipment/MiniCam.h"
#include "game/equipment/WireTrap.h"
#include "game/shared/SimplePool.h"

namespace stackup {

namespace {

constexpr float kShotRange = 100.0f;
constexpr int kImpactChannel = 2;
constexpr float kPenetrablePenalty = 0.1f;  // damage behind a thin panel: / 1.1
constexpr float kShieldPenalty = 2.0f;      // behind a shield: / 3
constexpr float kHeadMultiplier = 15.0f;

BreakableWall* GlassOf(GameObject& o) {
  BreakableWall* wall = o.GetComponentInParent<BreakableWall>();
  return wall && wall->IsGlass ? wall : nullptr;
}

}  // namespace

void GunScript::ShootRaycast(bool firstRay, Vec3 start, Vec3 direction) {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  Camera* view = cam.get();
  if (!physics) return;
  if (firstRay) {
    if (!view) return;
    numberPenetrated = 0.0f;
    const Ray ray = view->ViewportPointToRay(Vec3{a, b, 0.0f});
    start = ray.origin;
    direction = ray.direction;
  }
  const std::optional<RaycastHit> hit = physics->Raycast(start, direction, kShotRange, enemylayer);
  if (firstRay)
    if (GameObject* muzzle = muzzlePos.get())
      muzzle->transform().LookAt(hit ? hit->point : view->ViewportToWorldPoint(Vec3{0.5f, 0.5f, kShotRange}));
  if (!hit || !hit->collider) return;

  GameObject& o = hit->collider->gameObject();
  bool passThrough = false;
  if (o.CompareTag("Wall") || o.CompareTag("UnPenetrable")) {
    if (BreakableWall* glass = GlassOf(o)) {
      glass->FragmentNow();
      passThrough = true;
    } else if (GameObject* impact = SimplePool::GiveObj(world(), kImpactChannel)) {
      impact->transform().SetPositionAndRotation(hit->point, Quat::LookRotation(hit->normal));
      impact->SetActive(true);
    }
  } else if (o.CompareTag("Penetrable")) {
    numberPenetrated += kPenetrablePenalty;
    passThrough = true;
  } else if (o.CompareTag("EnemyShield")) {
    numberPenetrated += kShieldPenalty;
    passThrough = true;
  } else if (o.CompareTag("EnemyCollider") || o.CompareTag("EnemyHeadCollider")) {
    if (!BloodImpact.empty() && world().templates().Has(BloodImpact))
      SimplePool::Reuse(world(), BloodImpact, hit->point, Quat::LookRotation(hit->normal));
    const float scale = o.CompareTag("EnemyHeadCollider") ? kHeadMultiplier : 1.0f;
    if (EnemyHealth* health = o.GetComponentInParent<EnemyHealth>())
      health->GetDamage(GunDamage * scale / (numberPenetrated + 1.0f));
  } else if (o.CompareTag("EnemyCam")) {
    if (EnemyCam* camera = o.GetComponentInParent<EnemyCam>()) camera->Disable();
  } else if (o.CompareTag("Mine")) {
    if (Mine* mine = o.GetComponent<Mine>()) mine->Explode();
    if (WireTrap* trap = o.GetComponent<WireTrap>()) trap->Explode();
  } else if (o.CompareTag("Minicam")) {
    if (MiniCam* minicam = o.GetComponent<MiniCam>()) minicam->DestroyMinicam();
  }
  // One pass-through per shot: what the continuation meets next ends it, even another panel.
  if (passThrough && firstRay) ShootRaycast(false, hit->point, direction);
}

}  // namespace stackup
