#pragma once
// Marks its object to survive scene loads: a player's avatar stays through the map load.
#include "engine/core/Component.h"

namespace stackup {

class DontDestroyPlayer : public Behaviour<DontDestroyPlayer> {
 public:
  void Awake() override;
};

}  // namespace stackup
