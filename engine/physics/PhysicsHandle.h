#pragma once
// A component's slot in its World's PhysicsWorld. Copies start unregistered, so a cloned
// component registers a slot of its own.
#include <cstdint>

namespace stackup::detail {

struct PhysicsHandle {
  std::int32_t index = -1;
  std::uint64_t order = 0;  // colliders: order of first activation

  PhysicsHandle() = default;
  PhysicsHandle(const PhysicsHandle&) {}
  PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
  bool registered() const { return index >= 0; }
};

}  // namespace stackup::detail
