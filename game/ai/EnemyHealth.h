#pragma once
// A hostile's hit points and its one damage entry.
#include "engine/core/Component.h"

namespace stackup {

class EnemyHealth : public Behaviour<EnemyHealth> {
 public:
  void GetDamage(float DMG) {
    Health -= DMG;  // the replication, death and ragdoll of the hostiles' own work land separately
  }

  float Health = 100.0f;
};

}  // namespace stackup
