#pragma once
// Plain values shared by the physics queries and components.
#include <cstdint>

#include "engine/math/Vec3.h"

namespace stackup {

class Collider;
class Rigidbody;

// Every layer.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but 2 ("Ignore Raycast"): what queries search unless told otherwise.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

// Whether a query reports trigger colliders.
enum class QueryTriggers : std::uint8_t { Ignore, Collide };

struct RaycastHit {
  Vec3 point;                     // where the ray (or the swept sphere) touched the collider
  Vec3 normal;                    // surface normal there, out of the collider
  float distance = 0;             // along the direction, from the origin (swept sphere: its centre)
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr; // the collider's attached body, if any
};

}  // namespace stackup
