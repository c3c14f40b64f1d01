#pragma once
// Every player's networked avatar, on every peer. So far only the mirrored downed flag the
// host counts when it decides that the mission failed.
#include "engine/core/Component.h"

namespace stackup {

class PlayerGFX : public Behaviour<PlayerGFX> {
 public:
  bool Downed = false;
};

}  // namespace stackup
