#pragma once
// Orderings by nearness to a target, for sorting physics results: colliders by their
// objects' positions (the squad-mate's target search), ray hits by their hit points (the
// gun), and plain points. The mission controller names them Manager::ColliderSorter etc.
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsTypes.h"

namespace stackup {

class Collider;
class Transform;

// Negative when a is nearer to `to` than b, 0 when equally near, positive otherwise.
int CompareNearness(const Vec3& to, const Vec3& a, const Vec3& b);

struct ColliderSorter {
  explicit ColliderSorter(const Transform& t) : target(&t) {}
  const Transform* target;

  // Negative when a's transform is nearer to the target than b's, 0 when equally near.
  int Compare(const Collider& a, const Collider& b) const;
  // For std::sort over collider pointers: nearest first.
  bool operator()(const Collider* a, const Collider* b) const { return Compare(*a, *b) < 0; }
};

struct RaycastSorter {
  explicit RaycastSorter(const Transform& t) : target(&t) {}
  const Transform* target;

  // Negative when a's hit point is nearer to the target than b's, 0 when equally near.
  int Compare(const RaycastHit& a, const RaycastHit& b) const;
  bool operator()(const RaycastHit& a, const RaycastHit& b) const { return Compare(a, b) < 0; }
};

struct Vector3Sorter {
  explicit Vector3Sorter(const Transform& t) : target(&t) {}
  const Transform* target;

  // Negative when a is nearer to the target than b, 0 when equally near.
  int Compare(const Vec3& a, const Vec3& b) const;
  bool operator()(const Vec3& a, const Vec3& b) const { return Compare(a, b) < 0; }
};

}  // namespace stackup
