#pragma once
// Base of the shapes that collide and that queries hit. A collider takes part while it is
// active and enabled; colliders on an object with a Rigidbody, or below one, move with that
// body as one compound shape. Without an installed PhysicsWorld a collider does nothing.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/math/Bounds.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsTypes.h"

namespace stackup {

class Rigidbody;
struct CollisionMesh;

enum class ColliderKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

// A collider's shape in its object's local frame, before the object's scale.
struct ColliderGeometry {
  ColliderKind kind = ColliderKind::Box;
  Vec3 center;
  Vec3 size{1, 1, 1};    // box
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule, end to end
  int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const CollisionMesh> mesh;
  bool convex = false;   // mesh
};

class Collider : public Behaviour<Collider> {
 public:
  // Triggers report what enters them and stop nothing.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Surface material; two touching colliders use the average of their values.
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // World box around the collider where it is now.
  Bounds bounds() const;
  // The Rigidbody this collider moves with (on its object or above it), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // Nearest point of the collider to `point` (the point itself when inside a convex shape).
  Vec3 ClosestPoint(const Vec3& point) const;
  // The shape, as the subclass describes it.
  virtual ColliderGeometry geometry() const = 0;
  // Order of first activation among the World's colliders (0 before that).
  std::uint64_t creationOrder() const { return handle_.order; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Subclasses call this after a change to the shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  detail::PhysicsHandle handle_;
};

}  // namespace stackup
