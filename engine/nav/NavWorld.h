#pragma once
// Navigation of one World: its baked mesh, queries on it and the crowd of NavMeshAgents,
// stepped once a frame after every Update. Failures on outside data are returned and
// logged once on the World's console.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavQueryResults.h"
#include "engine/nav/NavStatus.h"

namespace stackup {

class World;
class NavQuery;
class NavCrowd;
class NavMeshAgent;

class NavWorld final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Nav;

  // Up to `agentCapacity` agents may be enabled at once.
  explicit NavWorld(World& world, int agentCapacity = 128);
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;
  ~NavWorld() override;

  // Bake from geometry and use the result; on failure the current mesh stays.
  NavStatus Bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
  // Use a mesh from cache bytes; on failure the current mesh stays.
  NavStatus LoadCache(std::span<const std::uint8_t> bytes);
  // Bytes of the current mesh for a later LoadCache; empty without a mesh.
  std::vector<std::uint8_t> SaveCache() const;
  // Use `mesh` (an invalid one clears navigation); enabled agents are placed on it again.
  void SetMesh(NavMesh mesh);
  const NavMesh& mesh() const { return mesh_; }
  bool hasMesh() const { return mesh_.valid(); }

  // Nearest mesh point inside position ± halfExtents (NotFound far from the mesh).
  NavPoint SamplePosition(const Vec3& position, const Vec3& halfExtents);
  // Corner path between two points, each snapped within halfExtents.
  NavPath CalculatePath(const Vec3& from, const Vec3& to, const Vec3& halfExtents = kNavDefaultExtents);
  // Walk the surface from `from` toward `to`; `hit` when a border stops it.
  NavRaycastHit Raycast(const Vec3& from, const Vec3& to, const Vec3& halfExtents = kNavDefaultExtents);

  // One crowd update for every enabled agent, then their transforms follow.
  void SimulateFrame(float dt) override;

  World& world() const { return *world_; }
  // The crowd of the current mesh (nullptr without one).
  NavCrowd* crowd() const { return crowd_.get(); }
  int agentCapacity() const { return agentCapacity_; }

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  // A query may run: logs one line and returns false for bad input or a missing mesh.
  bool Ready(const char* call, bool inputOk);

  World* world_;
  int agentCapacity_;
  NavMesh mesh_;
  std::unique_ptr<NavQuery> query_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
  bool warnedNoMesh_ = false;
};

}  // namespace stackup
