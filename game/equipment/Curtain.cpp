/*
 * Latches on the first detected obstruction, so this component starts the opening state at most
 * once.
 */
#include "game/equipment/Curtain.h"

#include "engine/anim/Animator.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

void Curtain::Update() {
  if (open || !detectPlayer || !detectPlayer->Obstruction) return;
  open = true;
  if (Animator* a = anim.get()) a->Play("Open");
}

}  // namespace stackup
