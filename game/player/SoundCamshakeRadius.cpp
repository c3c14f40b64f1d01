/*
 * Turns one event at this object's position into alerts, camera shake, blindness or damage for
 * whoever is in range. Hostile alerts go through HostilesAround, which tests the hostiles' own
 * colliders. The shake, flash and damage calls start from Around, which gathers colliders on the
 * Player layer, then look up the component to act on from each collider's object. Flash and damage
 * can also demand a clear line through InTheOpen, which relies on the mission controller held in m
 * for its mask. Without a PhysicsWorld both searches come back empty, so no effect reaches anyone.
 */
#include "game/player/SoundCamshakeRadius.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/AllyAI.h"
#include "game/ai/EnemyAI.h"
#include "game/player/Player.h"
#include "game/player/PlayerRules.h"

namespace stackup {

namespace {

// The squad-mate's eyes, where a flash or a blast must reach it.
Vec3 HeadOf(const AllyAI& ally) {
  // An ally with no live head reference is tested at its own position instead.
  return ally.head ? ally.head->transform().position() : ally.transform().position();
}

}  // namespace

void SoundCamshakeRadius::Awake() { m = MissionRef::Find(world()); }

std::vector<Collider*> SoundCamshakeRadius::Around(const Vec3& centre, float radius, bool playersOnly) const {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return {};
  const std::uint32_t mask = playersOnly ? world().layers().GetMask({"Player"}) : kAllLayers;
  return physics->OverlapSphere(centre, radius, mask);
}

// Not const because it may fill in m on the way.
bool SoundCamshakeRadius::InTheOpen(const Vec3& to) {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return true;
  // Made before the controller (a template built early): look it up now.
  if (!m) m = MissionRef::Find(world());
  // With no controller the mask is empty, so no layer can block the line and the target counts as
  // in the open.
  const std::uint32_t mask = m ? m->OpaqueMask() : 0u;
  // The raised start keeps an object lying on the floor from having its line begin in the floor
  // itself; the far end is used as given.
  return !physics->Linecast(transform().position() + Vec3{0, 0.2f, 0}, to, mask).has_value();
}

void SoundCamshakeRadius::SoundAlert(float radius) { SoundAlertPosition(radius, transform().position()); }

void SoundCamshakeRadius::SoundAlertPosition(float radius, Vec3 pos) {
  // The radius is measured from this object and pos only sets where they look, so a hostile close
  // to pos but out of range from here is not alerted.
  for (EnemyAI* enemy : HostilesAround(transform().position(), radius)) enemy->LookAt_LookAround(pos, 1);
}

void SoundCamshakeRadius::SoundAlertOrigin(float radius, Vec3 origin, int timeLook) {
  for (EnemyAI* enemy : HostilesAround(origin, radius)) enemy->LookAt(origin, timeLook);
}

std::vector<EnemyAI*> SoundCamshakeRadius::HostilesAround(const Vec3& centre, float radius) const {
  // What an overlap over every layer would give, filtered to colliders on an object with a
  // hostile controller: once per such collider, in the colliders' creation order. Asking the
  // few hostiles' colliders is far cheaper than gathering the whole room (a gun alerts twice
  // a second).
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return {};
  std::vector<std::pair<std::uint64_t, EnemyAI*>> heard;
  world().componentIndex().Each<EnemyAI>([&](Component&, EnemyAI& enemy) {
    const EnemyAI::OwnColliders& own = enemy.ownColliders();
    if (!own.first) return;  // the object's first controller is the one told
    for (const Collider* collider : own.colliders)
      if (physics->OverlapsSphere(*collider, centre, radius)) heard.emplace_back(collider->creationOrder(), &enemy);
  });
  // Only the creation order is compared, so the order of the index or of pointers never decides
  // who is told first. If hostile A has colliders 3 and 9 and B has 5, the result is A, B, A.
  std::sort(heard.begin(), heard.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<EnemyAI*> out;
  out.reserve(heard.size());
  for (const auto& h : heard) out.push_back(h.second);
  return out;
}

void SoundCamshakeRadius::CamShake(float magnitude, float roughness, float fadeIn, float fadeOut, float radius) {
  const Vec3 here = transform().position();
  for (Collider* c : Around(here, radius, true)) {
    CameraShaker* shaker = c->gameObject().GetComponentInChildren<CameraShaker>();
    if (!shaker) continue;
    // The distance is at least 1, so the divisions below never strengthen the shake: magnitude 4
    // stays 4 at 0.5 m and becomes 2 at 2 m, given a radius of 2 or more. The fade times are not
    // scaled.
    const float d = ShakeDistance(Distance(here, c->transform().position()), radius);
    shaker->ShakeOnce(magnitude / d, roughness / d, fadeIn, fadeOut);
  }
}

void SoundCamshakeRadius::PlayerFlash(float radius, float time, bool throughwall) {
  for (Collider* c : Around(transform().position(), radius, true)) {
    GameObject& o = c->gameObject();
    if (Player* p = o.GetComponent<Player>())
      if (throughwall || InTheOpen(p->transform().position())) p->GetFlashedUnconditionally(time);
    // The search through the parents lets a collider on a child object stand for the squad-mate.
    if (AllyAI* ally = o.GetComponentInParent<AllyAI>())
      if (throughwall || InTheOpen(HeadOf(*ally))) ally->GetFlashed(time);
  }
}

void SoundCamshakeRadius::PlayerFlash(float radius, float time) {
  for (Collider* c : Around(transform().position(), radius, true)) {
    GameObject& o = c->gameObject();
    if (Player* p = o.GetComponent<Player>())
      if (InTheOpen(p->transform().position())) p->GetFlashed(time);
    if (AllyAI* ally = o.GetComponent<AllyAI>())
      if (InTheOpen(HeadOf(*ally))) ally->GetFlashed(time);
  }
}

void SoundCamshakeRadius::PlayerDamage(float damage, float radius, bool throughwall) {
  // The fraction is dropped, so 49.9 deals 49; distance does not reduce it.
  const int amount = static_cast<int>(damage);
  for (Collider* c : Around(transform().position(), radius, true)) {
    GameObject& o = c->gameObject();
    if (Player* p = o.GetComponent<Player>())
      if (throughwall || InTheOpen(p->transform().position())) p->TakeDamage(amount);
    if (AllyAI* ally = o.GetComponentInParent<AllyAI>())
      if (throughwall || InTheOpen(HeadOf(*ally))) ally->TakeDamage(amount, transform().position());
  }
}

}  // namespace stackup
