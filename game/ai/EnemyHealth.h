#pragma once
// A hostile's hit points and its one damage entry. Stand-in: waits for the hostiles work,
// which replaces this file; only what the player's knife calls is here.
#include "engine/core/Component.h"
#include "game/shared/DeathState.h"

namespace stackup {

class EnemyHealth : public Behaviour<EnemyHealth>, public DeathState {
 public:
  // Damage dealt on this peer (waits for the hostiles work; lowers Health only).
  void GetDamage(float DMG) { Health -= DMG; }

  float Health = 100.0f;
};

}  // namespace stackup
