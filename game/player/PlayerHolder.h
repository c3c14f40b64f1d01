#pragma once
// Holds the rope anchor and hook model of a player apart from the moving body: at creation
// it moves itself under the mission scene's persistent root, so it survives map loads.
#include "engine/core/Component.h"

namespace stackup {

class PlayerHolder : public Behaviour<PlayerHolder> {
 public:
  void Awake() override;
};

}  // namespace stackup
