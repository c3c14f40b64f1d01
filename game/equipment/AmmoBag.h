#pragma once
// An ammo bag a player threw down: it refills the current gun of this peer's own player
// once when that player walks into it. Every peer's copy serves its own player; the bag
// stays where it lies.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class DetectObstruction;

class AmmoBag : public Behaviour<AmmoBag> {
 public:
  void Update() override;

  Ref<DetectObstruction> PlayerDetect;
  bool IsTaken = false;
};

}  // namespace stackup
