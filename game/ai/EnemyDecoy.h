#pragma once
// A decoy that hostiles mistake for a player.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

class EnemyDecoy : public Behaviour<EnemyDecoy> {
 public:
  void GetShotFrom(Vec3 position) {}  // waits for the hostile auxiliaries work
};

}  // namespace stackup
