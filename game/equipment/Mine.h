#pragma once
// A proximity mine placed on the map.
#include "engine/core/Component.h"

namespace stackup {

class Mine : public Behaviour<Mine> {
 public:
  void Explode() {}  // waits for the traps work
};

}  // namespace stackup
