/*
 * Ties a GameObject's transform to one agent in a NavCrowd. OnEnable registers with the NavWorld,
 * and Attach then adds the agent to a crowd and keeps its id, which the other calls pass on.
 * Around each crowd step, BeforeStep pushes settings and outside moves into the crowd, and
 * AfterStep copies the resulting position and heading back. Both sides share link_, whose
 * posePosition and poseVersion tell our own transform writes from those of game code.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"

namespace stackup {
namespace {

// How far from its spawn point an agent looks for the mesh when it joins or warps.
constexpr Vec3 kPlacementExtents{1.0f, 2.0f, 1.0f};
// A transform moved by more than this since our last write was teleported by game code.
constexpr float kMovedBySomeoneElse = 1e-4f;

}  // namespace

NavMeshAgent::~NavMeshAgent() {
  // OnDisable and Forget null nav, so an agent that has already left is not unregistered twice.
  if (link_.nav) link_.nav->Unregister(*this);
}

NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.stopped = isStopped;
  p.autoBraking = autoBraking;
  p.avoidance = obstacleAvoidanceType;
  return p;
}

void NavMeshAgent::OnEnable() {
  NavWorld* nav = world().Get<NavWorld>();
  if (!nav) {
    world().log().Warn("NavMeshAgent on '" + gameObject().name() + "': no NavWorld is installed");
    return;
  }
  // Stored before Register so that OnDisable or the destructor can undo the registration.
  link_.nav = nav;
  nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (link_.nav) link_.nav->Unregister(*this);
  link_.nav = nullptr;
}

void NavMeshAgent::Attach(NavCrowd& crowd) {
  link_.crowd = &crowd;
  link_.id = crowd.Add(transform().position(), Params(), kPlacementExtents);
  if (link_.id < 0) {
    world().log().Error("NavMeshAgent on '" + gameObject().name() + "': the navigation crowd is full");
    // With crowd null and id negative, the getters return their fallbacks and both step methods
    // return at once.
    link_.crowd = nullptr;
    return;
  }
  if (crowd.onMesh(link_.id)) {
    link_.warnedOffMesh = false;
    // The crowd may have snapped the agent to the mesh, so the object moves to that point.
    WritePose(crowd.position(link_.id));
  } else {
    WarnOffMesh("joining");
  }
}

void NavMeshAgent::Detach() {
  if (link_.crowd && link_.id >= 0) link_.crowd->Remove(link_.id);
  // nav is kept: the agent has left the crowd but not the NavWorld, and can be attached again.
  link_.crowd = nullptr;
  link_.id = -1;
}

// Drops the links without calling back into the NavWorld or the crowd, unlike OnDisable and
// Detach.
void NavMeshAgent::Forget() {
  link_.nav = nullptr;
  link_.crowd = nullptr;
  link_.id = -1;
}

void NavMeshAgent::WarnOffMesh(const char* call) const {
  if (link_.warnedOffMesh) return;
  link_.warnedOffMesh = true;
  world().log().Warn("NavMeshAgent on '" + gameObject().name() + "': " + call +
                     " needs the agent on a navigation mesh");
}

void NavMeshAgent::WritePose(const Vec3& position) {
  transform().SetPosition(position);
  link_.posePosition = position;
  // Read after SetPosition, so that BeforeStep does not take this write for a move by game code.
  link_.poseVersion = transform().version();
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!target.IsFinite()) {
    world().log().Warn("NavMeshAgent on '" + gameObject().name() + "': SetDestination got a non-finite point");
    return false;
  }
  if (!isOnNavMesh()) {
    WarnOffMesh("SetDestination");
    return false;
  }
  // isOnNavMesh() has already shown that crowd is not null.
  return link_.crowd->SetDestination(link_.id, target) == NavStatus::Ok;
}

Vec3 NavMeshAgent::destination() const {
  return link_.crowd ? link_.crowd->destination(link_.id) : transform().position();
}

void NavMeshAgent::ResetPath() {
  if (link_.crowd) link_.crowd->ResetPath(link_.id);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!position.IsFinite()) {
    world().log().Warn("NavMeshAgent on '" + gameObject().name() + "': Warp got a non-finite point");
    return false;
  }
  // Only a crowd is needed here, not a place on the mesh, so Warp can rescue an agent that joined
  // too far from it.
  if (!link_.crowd) {
    WarnOffMesh("Warp");
    return false;
  }
  if (link_.crowd->Warp(link_.id, position, kPlacementExtents) != NavStatus::Ok) return false;
  link_.warnedOffMesh = false;
  WritePose(link_.crowd->position(link_.id));
  return true;
}

bool NavMeshAgent::hasPath() const { return link_.crowd && link_.crowd->hasPath(link_.id); }

NavPathStatus NavMeshAgent::pathStatus() const {
  return link_.crowd ? link_.crowd->pathStatus(link_.id) : NavPathStatus::Invalid;
}

float NavMeshAgent::remainingDistance() const {
  return link_.crowd ? link_.crowd->remainingDistance(link_.id) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const { return link_.crowd ? link_.crowd->velocity(link_.id) : Vec3{}; }

bool NavMeshAgent::isOnNavMesh() const { return link_.crowd && link_.crowd->onMesh(link_.id); }

void NavMeshAgent::BeforeStep(NavCrowd& crowd) {
  if (link_.id < 0) return;
  const NavAgentParams p = Params();
  const bool usable = std::isfinite(p.radius) && std::isfinite(p.height) && std::isfinite(p.speed) &&
                      std::isfinite(p.acceleration) && std::isfinite(p.stoppingDistance);
  if (!usable && !link_.warnedSettings)
    world().log().Warn("NavMeshAgent on '" + gameObject().name() + "': a setting is not finite; using 0 or the default");
  // Cleared once the settings are finite again, so a later bad value logs a new line.
  link_.warnedSettings = !usable;
  crowd.SetParams(link_.id, p);
  if (!crowd.onMesh(link_.id)) return;
  // Game code put the object somewhere else: follow it there and keep going.
  const Transform& t = transform();
  // The version test is cheap and comes first; the distance test then ignores changes that left
  // the position alone, such as a turn.
  if (t.version() != link_.poseVersion && Distance(t.position(), link_.posePosition) > kMovedBySomeoneElse) {
    const bool hadPath = crowd.hasPath(link_.id);
    // Read before Warp, which clears the path and its destination.
    const Vec3 goal = crowd.destination(link_.id);
    if (crowd.Warp(link_.id, t.position(), kPlacementExtents) == NavStatus::Ok && hadPath)
      crowd.SetDestination(link_.id, goal);
  }
}

void NavMeshAgent::AfterStep(NavCrowd& crowd, float dt) {
  if (link_.id < 0 || !crowd.onMesh(link_.id)) return;
  const Vec3 p = crowd.position(link_.id);
  if (updateRotation) {
    const Vec3 v = crowd.velocity(link_.id);
    const Vec3 flat{v.x, 0.0f, v.z};
    // Below about 0.001 m/s the direction is mostly noise, and a zero vector has none.
    if (flat.SqrMagnitude() > 1e-6f) {
      const Quat current = transform().rotation();
      const Vec3 dir = flat.Normalized();
      // Already facing the way it walks (the common case on straight legs): leave it.
      if (Dot(current * Vec3::Forward(), dir) < 0.99999f)
        transform().SetRotation(Quat::RotateTowards(current, Quat::LookRotation(dir), angularSpeed * dt));
    }
  }
  // Runs after the turn so that poseVersion covers it too. A version changed by others also leads
  // here, which puts the object back on the crowd's position.
  if (p != link_.posePosition || transform().version() != link_.poseVersion) WritePose(p);
}

}  // namespace stackup
