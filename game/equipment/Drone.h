#pragma once
// The thrown reconnaissance drone.
#include "engine/core/Component.h"

namespace stackup {

class Drone : public Behaviour<Drone> {
 public:
  bool isactive = false;  // the owner is in the drone view
};

}  // namespace stackup
