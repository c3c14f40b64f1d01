#pragma once
// The noise of a hostile's own steps: the hostiles standing within the step's range turn
// toward it and then search, as they do for any other noise. The hostile that made the step
// does not hear itself (a patrol would stop at its first step), and only the host's copy
// alerts, since the other peers' copies take no decisions.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shared/SoundAlertReceiver.h"

namespace stackup {

class EnemyAI;

class EnemyFootstepAlert : public Behaviour<EnemyFootstepAlert>, public SoundAlertReceiver {
 public:
  // Finds the hostile whose feet these are.
  void Awake() override;

  // Hostiles whose position lies within `radius` metres of the step look at it, then search.
  void SoundAlert(float radius) override;

  Ref<EnemyAI> owner;
};

}  // namespace stackup
