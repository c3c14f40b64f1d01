#pragma once
// A tripwire charge placed on the map.
#include "engine/core/Component.h"

namespace stackup {

class WireTrap : public Behaviour<WireTrap> {
 public:
  void Explode() {}  // waits for the traps work
};

}  // namespace stackup
