#pragma once
// A shootable cut-out: a shot tips it over backwards in a third of a second and alerts the
// hostiles within 10 m to look where the shot came from, then search. It stays down, but every
// later shot alerts again.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

class EnemyDecoy : public Behaviour<EnemyDecoy> {
 public:
  void OnEnable() override;
  void Update() override;

  // Hit by a shot from `shotFrom` (player bullets, breach blasts).
  void GetShotFrom(Vec3 shotFrom);

  bool Shot = false;
  float rotation = 0.0f;
  float t = 0.0f;
  // Hostiles within this distance of the decoy hear the shot (as the sound alert of a
  // noise: look at where it came from, then search).
  static constexpr float kAlertRadius = 10.0f;
};

}  // namespace stackup
