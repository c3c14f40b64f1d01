#pragma once
// A hostile's state record. So far only the mission-start call that tells it the map.
#include "engine/core/Component.h"

namespace stackup {

class EnemyAI : public Behaviour<EnemyAI> {
 public:
  // Mission start, on every peer, for every hostile present: the map index 0..7.
  void UpdateLevel(int index);

  bool Can_Surrender = false;
  float surrenderLikelihood = 0.0f;
};

}  // namespace stackup
