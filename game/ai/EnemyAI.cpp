#include "game/ai/EnemyAI.h"

namespace stackup {

void EnemyAI::LookAt(Vec3 pos, int time) {
  LookPos = pos;
  IsLookingAt = true;
}

void EnemyAI::LookAt_LookAround(Vec3 pos, int LookTime) { LookAt(pos, LookTime); }

void EnemyAI::UpdateLevel(int index) {
  // Nobody surrenders on the plane or at the crash site.
  if (index == 3 || index == 5) Can_Surrender = false;
}

}  // namespace stackup
