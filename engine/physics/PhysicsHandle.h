#pragma once
// A component's record in its World's PhysicsWorld, named by the record's slot handle (index
// and generation), so a handle kept past its record's removal is detected as stale. Copies
// start unregistered, so a cloned component registers a record of its own.
#include <cstdint>

#include "engine/core/SlotMap.h"

namespace stackup::detail {

struct PhysicsHandle {
  SlotHandle slot;          // none while unregistered
  std::uint64_t order = 0;  // colliders: order of first activation, for sorting results only

  PhysicsHandle() = default;
  PhysicsHandle(const PhysicsHandle&) {}
  PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
  bool registered() const { return slot.valid(); }
  // The record's slot index, for links between records of the same world.
  int index() const { return static_cast<int>(slot.index); }
};

}  // namespace stackup::detail
