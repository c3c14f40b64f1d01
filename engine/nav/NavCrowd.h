#pragma once
// The agents walking one NavMesh, stepped together once a frame (Detour's crowd does the
// local avoidance and collision). Each agent follows its own corridor so it can stop,
// resume and report the distance left without losing its path. Agents are numbered
// handles; the mesh must outlive the crowd.
#include <cstdint>
#include <memory>

#include "engine/math/Vec3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavQueryResults.h"
#include "engine/nav/NavStatus.h"

namespace stackup {

// How hard an agent works to steer round moving neighbours (more samples cost more time).
enum class ObstacleAvoidanceType : std::uint8_t { None, Low, Medium, Good, High };

struct NavAgentParams {
  float radius = 0.35f;
  float height = 1.8f;
  float speed = 3.5f;             // top speed, m/s
  float acceleration = 8.0f;      // m/s², for speeding up and braking
  float stoppingDistance = 0.0f;  // arrive this far (along the path) before the destination
  bool stopped = false;           // brake and hold the path until resumed
  bool autoBraking = true;        // slow down so the agent halts at the stopping distance
  ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::Low;
  bool operator==(const NavAgentParams&) const = default;
};

class NavCrowd {
 public:
  // Room for `capacity` agents; `maxAgentRadius` sizes the neighbour grid.
  NavCrowd(const NavMesh& mesh, int capacity, float maxAgentRadius);
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;
  ~NavCrowd();

  // False when the mesh was invalid or memory ran out; Add then fails.
  bool valid() const;
  int capacity() const { return capacity_; }
  int count() const { return count_; }

  // A new agent at the mesh point nearest `position` within `extents`. With no mesh there
  // it is off the mesh until a Warp succeeds. Returns -1 when the crowd is full.
  int Add(const Vec3& position, const NavAgentParams& params, const Vec3& extents = kNavDefaultExtents);
  void Remove(int id);
  // Change speed, stopping distance, stopped flag, shape... (cheap; takes effect next Step).
  // Non-finite or negative values are replaced: shape by the defaults, the rest by 0.
  void SetParams(int id, const NavAgentParams& params);
  const NavAgentParams& params(int id) const;

  // Plan a path now to the mesh point nearest `target` (within `extents`). Ok, NotFound
  // (no mesh there, or the agent is off the mesh) or InvalidInput; the old path stays on failure.
  NavStatus SetDestination(int id, const Vec3& target, const Vec3& extents = kNavDefaultExtents);
  // Drop the path; the agent brakes to a halt.
  void ResetPath(int id);
  // Teleport onto the mesh point nearest `position`; clears the path and the velocity.
  NavStatus Warp(int id, const Vec3& position, const Vec3& extents = kNavDefaultExtents);

  // Move every agent by one frame of `dt` seconds.
  void Step(float dt);

  bool onMesh(int id) const;
  Vec3 position(int id) const;
  Vec3 velocity(int id) const;
  // The snapped destination of the current path (the position when there is none).
  Vec3 destination(int id) const;
  bool hasPath(int id) const;
  NavPathStatus pathStatus(int id) const;
  // Distance along the path from the agent to its end; 0 without a path.
  float remainingDistance(int id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int capacity_ = 0;
  int count_ = 0;
};

}  // namespace stackup
