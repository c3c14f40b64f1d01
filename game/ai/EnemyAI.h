#pragma once
// A hostile's state record. So far only the mission-start call that tells it the map.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

class EnemyAI : public Behaviour<EnemyAI> {
 public:
  // Mission start, on every peer, for every hostile present: the map index 0..7.
  void UpdateLevel(int index);
  // Look at `pos` for `time` seconds.
  void LookAt(Vec3 pos, int time);
  // Look at `pos` for `LookTime` seconds, then search around.
  void LookAt_LookAround(Vec3 pos, int LookTime);

  // Handcuff a surrendered hostile on every peer (stand-in: waits for the hostiles work).
  void SurrenderHandCuff() { IsHandCuffed = true; }

  // Capability flags (template values; a map placement may override them).
  bool Can_Run = false;
  bool CanChase = false;
  bool Can_Patrol = false;
  bool CanTakeCover = false;
  bool CanTakeCoverLeft = false;
  bool CanTakeCoverRight = false;
  bool IsHiding = false;
  bool IsHidingStand = false;
  bool Can_Surrender = false;
  float surrenderLikelihood = 0.0f;
  bool IsSurrender = false;   // hands up (stand-in field for the hostiles work)
  bool IsHandCuffed = false;  // handcuffed (stand-in field for the hostiles work)
  Vec3 LookPos;
  bool IsLookingAt = false;
};

}  // namespace stackup
