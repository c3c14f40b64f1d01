#pragma once
// A tripwire charge. Stand-in: waits for the traps work; only the knife's disarm call is here.
#include "engine/core/Component.h"

namespace stackup {

class Mine : public Behaviour<Mine> {
 public:
  // Cut the wire: the charge no longer goes off (stand-in: marks it only).
  void Disable() { disabled = true; }
  bool disabled = false;  // stand-in for the traps work
};

}  // namespace stackup
