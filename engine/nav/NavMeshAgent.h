#pragma once
// A walker on the navigation mesh: give it a destination and it plans a path and moves its
// GameObject along it, once a frame after every Update (NavWorld::SimulateFrame). Needs a
// NavWorld installed in the World; it joins the crowd while enabled. Paths are planned at
// once, so pathPending() is always false.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavQueryResults.h"

namespace stackup {

class NavWorld;

class NavMeshAgent : public Behaviour<NavMeshAgent> {
 public:
  // --- settings, read every frame ------------------------------------------------------
  float speed = 3.5f;              // top speed, m/s
  float acceleration = 8.0f;       // m/s², speeding up and braking
  float angularSpeed = 120.0f;     // turn rate toward the walking direction, degrees/s
  float stoppingDistance = 0.0f;   // arrive this far (along the path) before the destination
  bool isStopped = false;          // brake and hold; clearing it resumes the same path
  bool autoBraking = true;         // slow down to halt at the stopping distance
  bool updateRotation = true;      // turn the object toward where it walks
  float radius = 0.35f;
  float height = 1.8f;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::Low;

  // Plan a path to the mesh point nearest `target`. False (old path kept) when there is no
  // mesh near it or the agent is not on the mesh; a non-finite target also logs a line.
  bool SetDestination(const Vec3& target);
  // End of the current path (the agent's position when it has none).
  Vec3 destination() const;
  // Drop the path; the agent brakes to a halt.
  void ResetPath();
  // Teleport to the mesh point nearest `position`; clears the path. False when no mesh is near.
  bool Warp(const Vec3& position);

  bool hasPath() const;
  bool pathPending() const { return false; }
  NavPathStatus pathStatus() const;
  // Distance along the path to its end; 0 without a path.
  float remainingDistance() const;
  // Current velocity (zero once arrived, stopped or off the mesh).
  Vec3 velocity() const;
  // Placed on a mesh (false while disabled, without a mesh, or spawned far from it).
  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshAgent() override;

 private:
  friend class NavWorld;
  NavAgentParams Params() const;
  void Attach(NavCrowd& crowd);
  void Detach();
  void Forget();
  void BeforeStep(NavCrowd& crowd);
  void AfterStep(NavCrowd& crowd, float dt);
  void WritePose(const Vec3& position);
  // Logs an off-mesh complaint once until the agent is placed again.
  void WarnOffMesh(const char* call) const;

  // Runtime links; a copied agent (templates, clones) starts unlinked.
  struct Link {
    NavWorld* nav = nullptr;
    NavCrowd* crowd = nullptr;
    int id = -1;
    std::uint32_t poseVersion = 0;  // transform version after our last write
    Vec3 posePosition;              // position we last wrote
    mutable bool warnedOffMesh = false;
    bool warnedSettings = false;
    Link() = default;
    Link(const Link&) {}
    Link& operator=(const Link&) { return *this; }
  };
  Link link_;
};

}  // namespace stackup
