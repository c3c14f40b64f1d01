#pragma once
// A physics door leaf on a hinge (kicked open, not tapped). Carries the disarm angle the
// door's design names; nothing reads it yet.
#include "engine/core/Component.h"

namespace stackup {

class Door : public Behaviour<Door> {
 public:
  float disarmRotation = 0.0f;
};

}  // namespace stackup
