#pragma once
// The physics of one World: rigid bodies, colliders, joints, the layer collision matrix and
// the exact queries. Install once per World before creating physics components:
//   world.Install(std::make_unique<PhysicsWorld>(world));
//
// Each fixed step (World step 3, after the components' FixedUpdate) it pushes moved
// transforms in, runs one simulation step of exactly the fixed step, writes dynamic bodies
// back to their transforms, then tells components about trigger and contact changes:
// leaves first, then enters, then contacts, each in ascending creation order of the pair.
// Events go to every active and enabled component of the collider's object and, when
// different, of its Rigidbody's object. Only non-trigger colliders enter triggers; two
// colliders of one body never meet. A collider that is destroyed, deactivated or disabled
// while inside a trigger or touching something sends no leave event.
//
// Queries see colliders where the last physics step (or SyncTransforms) put them, plus
// colliders enabled since then where their transforms are now. Every query takes a layer
// mask (bit n = layer n) and whether triggers count; they are exact to well under 1e-4 m on
// boxes, spheres, capsules, hulls and meshes. A ray or sphere that starts inside a shape (or
// within 5e-5 m of its surface) does not hit that shape; touching counts as a hit. Rays see
// only the front faces of a non-convex mesh; swept spheres see both. Bad input
// (a zero or non-finite direction, a negative or non-finite distance, radius or extent)
// gives no hit and one log line.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsTypes.h"

namespace stackup {

class World;
class Collider;
class Rigidbody;
class Joint;
class RayProbe;

class PhysicsWorld : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Physics;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One simulation step of dt seconds, with the transform syncs and events around it.
  void PhysicsStep(float dt) override;

  // Gravity acceleration (default 9.81 m/s^2 down).
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // --- layer collision matrix (all pairs collide until told otherwise) ----------------------
  // Stop (or resume) contacts and trigger events between layers a and b (0..31).
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // --- queries -----------------------------------------------------------------------------
  // Nearest hit of the ray from origin along direction (normalised here), up to maxDistance.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    std::uint32_t layerMask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  // Raycast's answer for a ray that keeps stepping along one line, cheaper from the second
  // step on (see RayProbe).
  std::optional<RaycastHit> RaycastAlong(RayProbe& probe, const Vec3& origin, const Vec3& direction, float maxDistance,
                                         std::uint32_t layerMask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);
  // The first hit on every collider along the ray, nearest first (ties: creation order).
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     std::uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // Nearest hit on the segment from start to end (none when they coincide).
  std::optional<RaycastHit> Linecast(const Vec3& start, const Vec3& end, std::uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // Nearest collider met by a sphere of `radius` moved from origin along direction.
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                       std::uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider the moving sphere meets, nearest first (ties: creation order).
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                        std::uint32_t layerMask = kDefaultRaycastLayers,
                                        QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching or inside the sphere, in ascending creation order (the order in which
  // they first became active; see Collider::creationOrder).
  std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  // Whether OverlapSphere with this mask and trigger rule would report `collider`: asking a
  // few known colliders is far cheaper than gathering everything in reach.
  bool OverlapsSphere(const Collider& collider, const Vec3& centre, float radius, std::uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching or inside the box, in ascending creation order.
  std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation = Quat::Identity(),
                                    std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // Whether any collider touches the box / sphere.
  bool CheckBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation = Quat::Identity(),
                std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  bool CheckSphere(const Vec3& centre, float radius, std::uint32_t layerMask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Ignore);
  // Push every transform change made since the last step into the physics now.
  void SyncTransforms();

  // Bullet's stock closest-hit ray test (up to ~1 % off on boxes), all layers, triggers
  // included. For comparisons in tests and benchmarks only.
  std::optional<RaycastHit> BackendRaycast(const Vec3& origin, const Vec3& direction, float maxDistance);

  // Number of colliders and bodies taking part.
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  // Internal state, for the engine's own physics components (its type is not public).
  struct Impl;
  Impl& internals() { return *impl_; }

 private:
  // RaycastAlong for a step that has something to test or to gather (kept out of the quick
  // step, so that stays small).
  [[gnu::noinline]] std::optional<RaycastHit> RaycastAlongFully(RayProbe& probe, const Vec3& origin,
                                                                const Vec3& direction, float maxDistance,
                                                                std::uint32_t layerMask, QueryTriggers triggers);
  std::unique_ptr<Impl> impl_;
};

}  // namespace stackup
