#include "apps/stackup/Autopilot.h"

#include <algorithm>
#include <limits>

#include "apps/stackup/LookAxes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

namespace {

// How fast a thumb turns the view, in degrees per frame, walking and aiming.
constexpr float kWalkTurn = 4.0f;
constexpr float kAimTurn = 3.0f;
// On target closer than this (degrees), the trigger is pulled.
constexpr float kFireCone = 2.5f;
// Seconds of one burst, and of trigger time after which a reload is worth a magazine.
constexpr double kBurst = 1.2;
constexpr double kReloadAfter = 2.0;
// A hostile fought this long without falling is left for a while.
constexpr double kEngageLimit = 10.0;
// A bag stood on this long without being taken is not one the autopilot can take.
constexpr double kStandLimit = 3.0;
// After the extraction button shows, it waits this long for the rest before leaving.
constexpr double kExtractPatience = 150.0;
// After a hit from out of sight it turns this many degrees a frame for this long (a full
// turn and a half), looking for the shooter.
constexpr float kLookRoundTurn = 6.0f;
constexpr double kLookRoundSeconds = 1.5;
// A goal it has got no nearer to for this long is left for a minute.
constexpr double kNoCloserLimit = 20.0;
// Held up this long (after any door tap has had its time), it steps aside for a moment.
constexpr double kUnstickAfter = 1.5;
constexpr double kUnstickSeconds = 0.8;
// Seconds a door is given to open after a tap before it is tapped again.
constexpr double kDoorSwing = 2.0;
// Traps nearer than this push the walk aside.
constexpr float kTrapDistance = 2.5f;

bool Present(const GameObject* g) { return g && g->activeInHierarchy() && !g->destroyRequested(); }

float FlatDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  return v;
}

}  // namespace

void Autopilot::BeforeFrame(World& world) {
  keys_.ReleaseAll();
  if (!manager_)
    for (Manager* m : world.FindObjectsOfType<Manager>())
      if (!m->Menu) manager_ = m;
  Manager* m = manager_.get();
  Player* p = m ? m->player.get() : nullptr;
  if (!p) return;
  if (!m->gameStart) return Staging(*m, *p);
  if (!m->PlayerOnLevel || m->GameEnd || p->Downed) return;
  Play(world, *m, *p, world.time().timeAsDouble());
}

void Autopilot::Staging(const Manager& m, const Player& p) {
  const DetectObstruction* zone = m.detectPlayerStartRoom.get();
  if (!zone) return;
  const Transform& body = p.transform();
  const Vec2 stick = StickToward(body.position(), zone->transform().position(), body.forward(), body.right());
  keys_.SetAxis(Axis::Horizontal, stick.x);
  keys_.SetAxis(Axis::Vertical, stick.y);
}

void Autopilot::Play(World& world, const Manager& m, Player& p, double now) {
  if (const GameObject* button = m.ExtractNowButton.get(); button && button->activeInHierarchy()) {
    if (extractShownAt_ < 0) extractShownAt_ = now;
    if (ShouldExtract(m, p, now)) {
      interaction_.TapElement(keys_, *button, now);
      return;
    }
  } else {
    extractShownAt_ = -1.0;
  }
  if (p.health < lastHealth_) hurtAt_ = now;
  lastHealth_ = p.health;
  if (Fight(world, m, p, now)) return;
  // Hit by something it cannot see: turn round to find it.
  if (now - hurtAt_ < kLookRoundSeconds) {
    const RigidbodyFirstPersonController* look = p.rbfps.get();
    const float sx = look ? look->mouseLook.XSensitivity : 0.0f;
    if (sx > 0.0f) keys_.SetAxis(Axis::MouseX, kLookRoundTurn / sx);
    steering_.ResetProgress();
    return;
  }
  // The fight is over: a fresh magazine before the next one.
  // The fight is over and most of a magazine went: a fresh one before the next fight. (A
  // reload spends a whole magazine, so a few shots are not worth one.)
  if (triggerHeld_ >= kReloadAfter && now - lastSawTarget_ > 1.5) {
    keys_.SetKey(KeyCode::R, true);
    triggerHeld_ = 0.0;
    return;
  }
  Walk(world, m, p, now);
}

bool Autopilot::Fight(World& world, const Manager& m, Player& p, double now) {
  const Camera* cam = p.cam.get();
  if (!cam) return false;
  GameObject* target = targeting_.Pick(world, *cam, m.WallFloorGlassAllSolids, now);
  if (!target) return false;
  lastSawTarget_ = now;
  if (targeting_.engagedFor(now) > kEngageLimit) {
    targeting_.GiveUp(*target, now, 30.0);
    return false;
  }
  steering_.ResetProgress();
  const Vec3 to = Targeting::AimPoint(*target) - cam->transform().position();
  const RigidbodyFirstPersonController* look = p.rbfps.get();
  const float sx = look ? look->mouseLook.XSensitivity : 0.0f, sy = look ? look->mouseLook.YSensitivity : 0.0f;
  const Vec2 drag = LookDragToward(cam->transform().forward(), to, sx, sy, kAimTurn);
  keys_.SetAxis(Axis::MouseX, drag.x);
  keys_.SetAxis(Axis::MouseY, drag.y);
  if (AimError(cam->transform().forward(), to) < kFireCone) {
    // Bursts: the trigger is let go for one frame now and then, so an empty gun sees a fresh
    // press (which reloads it) and the recoil settles.
    if (burstFrom_ < 0) burstFrom_ = now;
    if (now - burstFrom_ >= kBurst) {
      burstFrom_ = -1.0;
    } else {
      keys_.SetButton(Button::Fire1, true);
      triggerHeld_ += world.time().deltaTime();
    }
  } else {
    burstFrom_ = -1.0;
  }
  return true;
}

bool Autopilot::ShouldExtract(const Manager& m, const Player& p, double now) const {
  if (now - extractShownAt_ > kExtractPatience || p.health <= 40) return true;
  if (m.EnemiesKilled >= m.EnemiesKilledNeeded && m.BagsCollected >= m.BagsNeeded) return true;
  // Nothing left on the map at all (what it merely left alone for a while still counts).
  const LevelHolder* holder = m.levelholder.get();
  if (!holder) return true;
  for (const Ref<NetViewDestroy>& r : holder->Bags)
    if (r && Present(&r->gameObject())) return false;
  for (const Ref<NetViewDestroy>& r : holder->Enemies)
    if (r && Targeting::IsHostile(r->gameObject())) return false;
  return true;
}

void Autopilot::GiveUp(GameObject& goal, double now, double seconds) {
  skipped_.push_back({&goal, now + seconds});
  if (goal_.get() == &goal) goal_ = nullptr;
  steering_.ClearGoal();
  arrivedAt_ = -1.0;
}

bool Autopilot::GivenUp(const GameObject& goal, double now) const {
  return std::any_of(skipped_.begin(), skipped_.end(),
                     [&](const Skipped& s) { return s.object.get() == &goal && s.until > now; });
}

GameObject* Autopilot::ChooseGoal(const Manager& m, const Player& p, double now) {
  const LevelHolder* holder = m.levelholder.get();
  if (!holder) return nullptr;
  const Vec3 at = p.transform().position();
  auto nearest = [&](const std::vector<Ref<NetViewDestroy>>& list, bool hostiles) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<NetViewDestroy>& r : list) {
      GameObject* g = r ? &r->gameObject() : nullptr;
      if (!Present(g) || GivenUp(*g, now) || (hostiles && !Targeting::IsHostile(*g))) continue;
      if (hostiles && targeting_.Ignored(*g, now)) continue;
      const float d = Distance(at, g->transform().position());
      if (d < bestDistance) {
        best = g;
        bestDistance = d;
      }
    }
    return best;
  };
  if (GameObject* bag = nearest(holder->Bags, false)) return bag;
  return nearest(holder->Enemies, true);
}

Vec2 Autopilot::AvoidTraps(World& world, const Player& p, Vec2 stick) {
  const Transform& body = p.transform();
  std::vector<Vec3> near;
  for (const char* tag : {"Mine", "MineString"}) {
    for (const GameObject* trap : world.FindGameObjectsWithTag(tag)) {
      // From the nearest point of the trap's shape: a tripwire is long and thin.
      Vec3 nearest = trap->transform().position();
      float best = std::numeric_limits<float>::max();
      for (const Collider* c : trap->GetComponents<Collider>()) {
        const Vec3 point = c->ClosestPoint(body.position());
        if (const float d = FlatDistance(point, body.position()); d < best) {
          best = d;
          nearest = point;
        }
      }
      near.push_back(nearest);
    }
  }
  return StickAwayFrom(body.position(), body.forward(), body.right(), near, kTrapDistance, stick);
}

void Autopilot::Walk(World& world, const Manager& m, Player& p, double now) {
  std::erase_if(skipped_, [now](const Skipped& s) { return !s.object || s.until <= now; });
  const Vec3 at = p.transform().position();
  GameObject* goal = goal_.get();
  // Bags first, then hostiles: look again now and then, since the nearest changes as it walks.
  if (!Present(goal) || GivenUp(*goal, now) || (goal->CompareTag("enemy") && !Targeting::IsHostile(*goal)) ||
      world.time().frameCount() % 30 == 0) {
    GameObject* next = ChooseGoal(m, p, now);
    if (!next && m.levelholder) {
      // Nothing known is left: walk round the spawn points and look about.
      const auto& spawns = m.levelholder->spawns;
      if (!spawns.empty()) {
        GameObject* spawn = spawns[nextSpawn_ % spawns.size()].get();
        if (spawn && FlatDistance(at, spawn->transform().position()) < 1.0f) ++nextSpawn_;
        next = spawns[nextSpawn_ % spawns.size()].get();
      }
    }
    if (next != goal) {
      arrivedAt_ = -1.0;
      closestToGoal_ = std::numeric_limits<float>::max();
    }
    goal_ = next;
    goal = next;
  }
  if (!goal) return;
  const Vec3 target = goal->transform().position();
  steering_.SetGoal(target);
  // Going round in circles (a leaf or a corner it cannot get past): on to something else.
  if (const float d = Distance(at, target); d < closestToGoal_ - 0.5f) {
    closestToGoal_ = d;
    closerAt_ = now;
  } else if (now - closerAt_ > kNoCloserLimit) {
    closestToGoal_ = std::numeric_limits<float>::max();
    closerAt_ = now;
    GiveUp(*goal, now, 60.0);
    return;
  }

  const bool hostile = goal->CompareTag("enemy");
  if (steering_.Arrived(at, hostile ? 2.5f : 0.6f)) {
    if (arrivedAt_ < 0) arrivedAt_ = now;
    // Standing where a bag is (or where a hostile stood) without result: on to the next.
    if (now - arrivedAt_ > kStandLimit) GiveUp(*goal, now, hostile ? 20.0 : 600.0);
    steering_.ResetProgress();
    return;
  }
  arrivedAt_ = -1.0;

  const Vec3 next = steering_.NextPoint(world.Get<NavWorld>(), at, now);
  const Transform& body = p.transform();
  Vec2 walk = StickToward(at, next, body.forward(), body.right());
  // Held up by something that is no door to tap (an open leaf, a corner): step back and to
  // one side for a moment, the other side the next time.
  if (steering_.stuckFor(now) > kUnstickAfter && now >= unstickUntil_ && now - doorTappedAt_ > kDoorSwing) {
    unstickUntil_ = now + kUnstickSeconds;
    unstickSide_ = -unstickSide_;
  }
  if (now < unstickUntil_) walk = Vec2{unstickSide_ * 0.8f, -0.6f};
  const Vec2 stick = AvoidTraps(world, p, walk);
  keys_.SetAxis(Axis::Horizontal, stick.x);
  keys_.SetAxis(Axis::Vertical, stick.y);
  steering_.NoteProgress(at, now);

  // Look where it walks, level.
  if (const Camera* cam = p.cam.get()) {
    const RigidbodyFirstPersonController* look = p.rbfps.get();
    const float sx = look ? look->mouseLook.XSensitivity : 0.0f, sy = look ? look->mouseLook.YSensitivity : 0.0f;
    const Vec2 drag = LookDragToward(cam->transform().forward(), Flat(next - at), sx, sy, kWalkTurn);
    keys_.SetAxis(Axis::MouseX, drag.x);
    keys_.SetAxis(Axis::MouseY, drag.y);
    // No headway: a door may be in the way; after longer, try another goal.
    const double stuck = steering_.stuckFor(now);
    // A tap toggles a door, so the next waits until this one has had time to swing.
    if (stuck > 1.5 && now - doorTappedAt_ > kDoorSwing) {
      const int layer = world.layers().NameToLayer("Door");
      const std::uint32_t doors = layer < 0 ? 0u : 1u << static_cast<unsigned>(layer);
      if (interaction_.TapAhead(keys_, world.Get<PhysicsWorld>(), *cam, doors, 2.5f, now)) doorTappedAt_ = now;
    }
    if (stuck > 8.0) GiveUp(*goal, now, 30.0);
  }
}

}  // namespace stackup
