#pragma once
// A mine or tripwire charge. Stand-in: waits for the traps work; only what the knife and the
// shots call is here.
#include "engine/core/Component.h"

namespace stackup {

class Mine : public Behaviour<Mine> {
 public:
  // Cut the wire: the charge no longer goes off (stand-in: marks it only).
  void Disable() { disabled = true; }
  // Shot: the charge goes off (waits for the traps work).
  void Explode() {}
  bool disabled = false;  // stand-in for the traps work
};

}  // namespace stackup
