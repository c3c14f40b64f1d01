/*
 * Owns the current mesh together with the query object and crowd built on it, and replaces all
 * three as one. Bake and LoadCache both end in SetMesh, which moves the registered agents from the
 * old crowd to the new one. Queries pass through Ready before reaching the query object, and each
 * frame steps the crowd between two passes over the agents.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavQuery.h"

namespace stackup {
namespace {

bool ValidExtents(const Vec3& e) { return e.IsFinite() && e.x >= 0 && e.y >= 0 && e.z >= 0; }

}  // namespace

// A capacity of zero or less becomes 1.
NavWorld::NavWorld(World& world, int agentCapacity) : world_(&world), agentCapacity_(std::max(1, agentCapacity)) {}

NavWorld::~NavWorld() {
  // The crowd still exists here, since members are destroyed only after this body.
  for (NavMeshAgent* a : agents_) a->Forget();
}

NavStatus NavWorld::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
  NavMeshResult r = NavBaker::Bake(geometry, settings);
  if (!r.ok()) {
    world_->log().Error("NavWorld: bake failed (" + std::string(ToString(r.status)) + "): " + r.error);
    return r.status;
  }
  SetMesh(std::move(r.mesh));
  return NavStatus::Ok;
}

NavStatus NavWorld::LoadCache(std::span<const std::uint8_t> bytes) {
  NavMeshResult r = NavMeshCache::Load(bytes);
  if (!r.ok()) {
    world_->log().Error("NavWorld: cache rejected (" + std::string(ToString(r.status)) + "): " + r.error);
    return r.status;
  }
  SetMesh(std::move(r.mesh));
  return NavStatus::Ok;
}

std::vector<std::uint8_t> NavWorld::SaveCache() const { return NavMeshCache::Save(mesh_); }

void NavWorld::SetMesh(NavMesh mesh) {
  // Order matters: agents detach while their crowd still exists, and the crowd and query go before
  // the mesh they were built on is replaced.
  for (NavMeshAgent* a : agents_) a->Detach();
  crowd_.reset();
  query_.reset();
  mesh_ = std::move(mesh);
  // Lets a missing mesh be warned about again after each change.
  warnedNoMesh_ = false;
  if (!mesh_.valid()) return;
  query_ = std::make_unique<NavQuery>(mesh_);
  // Twice the baked agent radius, but at least 1: a radius of 0.4 gives 1, a radius of 0.8 gives
  // 1.6.
  const float maxRadius = std::max(1.0f, mesh_.settings().agentRadius * 2.0f);
  crowd_ = std::make_unique<NavCrowd>(mesh_, agentCapacity_, maxRadius);
  if (!query_->valid() || !crowd_->valid()) {
    world_->log().Error("NavWorld: out of memory setting up queries on the mesh");
    // Both go together, so later queries report NoMesh and SimulateFrame does nothing, although
    // mesh_ itself stays set.
    crowd_.reset();
    query_.reset();
    return;
  }
  for (NavMeshAgent* a : agents_) a->Attach(*crowd_);
}

// Input is judged first and warned about on every call; a missing mesh is warned about once until
// the next SetMesh.
bool NavWorld::Ready(const char* call, bool inputOk) {
  if (!inputOk) {
    world_->log().Warn(std::string("NavWorld: ") + call + " got a non-finite point or a bad search box");
    return false;
  }
  if (!query_) {
    if (!warnedNoMesh_) world_->log().Warn(std::string("NavWorld: ") + call + " called without a navigation mesh");
    warnedNoMesh_ = true;
    return false;
  }
  return true;
}

NavPoint NavWorld::SamplePosition(const Vec3& position, const Vec3& halfExtents) {
  const bool ok = position.IsFinite() && ValidExtents(halfExtents);
  if (!Ready("SamplePosition", ok)) {
    NavPoint p;
    // Ready only says no, so the reason is worked out again from ok; bad input wins over a missing
    // mesh.
    p.status = ok ? NavStatus::NoMesh : NavStatus::InvalidInput;
    p.position = position;
    return p;
  }
  return query_->SamplePosition(position, halfExtents);
}

NavPath NavWorld::CalculatePath(const Vec3& from, const Vec3& to, const Vec3& halfExtents) {
  const bool ok = from.IsFinite() && to.IsFinite() && ValidExtents(halfExtents);
  if (!Ready("CalculatePath", ok)) {
    NavPath p;
    p.result = ok ? NavStatus::NoMesh : NavStatus::InvalidInput;
    return p;
  }
  return query_->CalculatePath(from, to, halfExtents);
}

NavRaycastHit NavWorld::Raycast(const Vec3& from, const Vec3& to, const Vec3& halfExtents) {
  const bool ok = from.IsFinite() && to.IsFinite() && ValidExtents(halfExtents);
  if (!Ready("Raycast", ok)) {
    NavRaycastHit h;
    h.status = ok ? NavStatus::NoMesh : NavStatus::InvalidInput;
    h.position = from;
    return h;
  }
  return query_->Raycast(from, to, halfExtents);
}

void NavWorld::SimulateFrame(float dt) {
  if (!crowd_) return;
  // Separate loops, so every agent has prepared before the one shared step and none reads the
  // crowd until that step is done.
  for (NavMeshAgent* a : agents_) a->BeforeStep(*crowd_);
  crowd_->Step(dt);
  for (NavMeshAgent* a : agents_) a->AfterStep(*crowd_, dt);
}

void NavWorld::Register(NavMeshAgent& agent) {
  // A second registration is ignored, otherwise the agent would be attached and stepped twice.
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  agents_.push_back(&agent);
  // Without a crowd the agent just waits in the list until SetMesh attaches it.
  if (crowd_) agent.Attach(*crowd_);
}

void NavWorld::Unregister(NavMeshAgent& agent) {
  const auto it = std::find(agents_.begin(), agents_.end(), &agent);
  if (it == agents_.end()) return;
  agent.Detach();
  agents_.erase(it);
}

}  // namespace stackup
