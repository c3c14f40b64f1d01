#pragma once
// What a component is told when one of its object's colliders starts touching another.
// Pointers are valid for the duration of the callback.
#include <vector>

#include "engine/math/Vec3.h"

namespace stackup {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vec3 point;                        // on the other collider's surface
  Vec3 normal;                       // from the other collider toward this one
  float separation = 0;              // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its attached body, or nullptr for scenery
  GameObject* gameObject = nullptr;  // its object
  Vec3 relativeVelocity;             // other's velocity minus ours, just before the contact
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

}  // namespace stackup
