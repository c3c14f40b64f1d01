/*
 * Chooses which hostile the autopilot engages. Pick keeps the current target while it remains
 * hostile, visible and not ignored, and otherwise looks for the nearest one that qualifies, at a
 * limited rate. Ignore and GiveUp feed a list of timed exclusions that Pick consults and prunes.
 * Times are passed in by the caller and must come from the same clock.
 */
#include "apps/stackup/Targeting.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyAI.h"

namespace stackup {

namespace {

// Half the angle of the view a player keeps an eye on.
constexpr float kFieldHalfAngle = 60.0f;
// Seconds between looks round for a new target.
constexpr double kScanInterval = 0.1;

}  // namespace

bool Targeting::IsHostile(const GameObject& o) {
  if (!o.activeInHierarchy() || o.destroyRequested() || !o.CompareTag("enemy")) return false;
  const EnemyAI* ai = o.GetComponent<EnemyAI>();
  return ai && ai->enabled();
}

// 1.3 m above the object's origin; sight checks and distances use this same point.
Vec3 Targeting::AimPoint(const GameObject& o) { return o.transform().position() + Vec3{0.0f, 1.3f, 0.0f}; }

bool Targeting::Sees(PhysicsWorld* physics, const Camera& cam, const GameObject& o, std::uint32_t solids) {
  const Vec3 eye = cam.transform().position();
  const Vec3 to = AimPoint(o) - eye;
  const float distance = to.Magnitude();
  // Too close to have a usable direction, and dividing by a zero distance below would spoil the
  // ray.
  if (distance < 0.01f) return true;
  if (distance > cam.farClipPlane) return false;
  // A half angle of 60 degrees makes a cone 120 degrees wide around the camera's forward
  // direction.
  if (Angle(cam.transform().forward(), to) > kFieldHalfAngle) return false;
  if (!physics) return true;
  const auto hit = physics->Raycast(eye, to / distance, distance, solids);
  if (!hit) return true;
  // A solid that belongs to the hostile itself does not hide it.
  for (const Transform* t = &hit->collider->transform(); t; t = t->parent())
    if (&t->gameObject() == &o) return true;
  return false;
}

GameObject* Targeting::Pick(World& world, const Camera& cam, std::uint32_t solids, double now) {
  std::erase_if(ignored_, [now](const Ignoring& i) { return !i.object || i.until <= now; });
  PhysicsWorld* physics = world.Get<PhysicsWorld>();
  // A target still in view is kept even if another has come nearer, which stops the aim from
  // flicking between the two.
  if (GameObject* c = current_.get(); c && IsHostile(*c) && !Ignored(*c, now) && Sees(physics, cam, *c, solids)) return c;
  // A player takes in the scene about ten times a second, not every frame.
  if (now - scannedAt_ < kScanInterval) {
    // If the last scan was at 10.00 s and the target is lost at 10.05 s, there is no target until
    // about 10.10 s.
    current_ = nullptr;
    return nullptr;
  }
  scannedAt_ = now;
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  const Vec3 eye = cam.transform().position();
  for (GameObject* o : world.FindGameObjectsWithTag("enemy")) {
    if (!IsHostile(*o) || Ignored(*o, now)) continue;
    const float d = Distance(eye, AimPoint(*o));
    // The distance test goes first because it is cheap and spares a raycast for hostiles that
    // could not win.
    if (d >= bestDistance || !Sees(physics, cam, *o, solids)) continue;
    best = o;
    bestDistance = d;
  }
  if (best != current_.get()) {
    current_ = best;
    // The engagement clock restarts just on a change of target, including finding the same one
    // again after it was dropped.
    engagedAt_ = now;
  }
  return best;
}

void Targeting::Ignore(GameObject& o, double until) {
  // Entries for one object may pile up; Ignored looks for any unexpired one, so the latest end
  // time wins.
  ignored_.push_back({&o, until});
  if (current_.get() == &o) current_ = nullptr;
}

void Targeting::GiveUp(GameObject& o, double now, double seconds) {
  std::erase_if(givenUp_, [](const GivenUp& g) { return !g.object; });
  auto it = std::find_if(givenUp_.begin(), givenUp_.end(), [&](const GivenUp& g) { return g.object.get() == &o; });
  if (it == givenUp_.end()) it = givenUp_.insert(givenUp_.end(), {&o, 0});
  // The wait doubles with each surrender: with `seconds` at 5 it is 5, 10, then 20. The exponent
  // stops at 10, a factor of 1024, which keeps the shift in range.
  Ignore(o, now + seconds * static_cast<double>(1 << std::min(it->times, 10)));
  ++it->times;
}

bool Targeting::Ignored(const GameObject& o, double now) const {
  return std::any_of(ignored_.begin(), ignored_.end(),
                     [&](const Ignoring& i) { return i.object.get() == &o && i.until > now; });
}

}  // namespace stackup
