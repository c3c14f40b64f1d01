#pragma once
// A tripwire trap's wire. Stand-in: waits for the traps work; only what the knife and the
// shots call is here.
#include "engine/core/Component.h"

namespace stackup {

class WireTrap : public Behaviour<WireTrap> {
 public:
  // Cut the wire (stand-in: marks it only).
  void Disable() { disabled = true; }
  // Shot: the trap goes off (waits for the traps work).
  void Explode() {}
  bool disabled = false;  // stand-in for the traps work
};

}  // namespace stackup
