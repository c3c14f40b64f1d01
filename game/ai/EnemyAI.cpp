#include "game/ai/EnemyAI.h"

namespace stackup {

void EnemyAI::UpdateLevel(int index) {
  // Nobody surrenders on the plane or at the crash site.
  if (index == 3 || index == 5) Can_Surrender = false;
}

}  // namespace stackup
