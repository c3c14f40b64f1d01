#include "game/player/PlayerHolder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/mission/Manager.h"

namespace stackup {

void PlayerHolder::Awake() {
  for (Manager* m : world().FindObjectsOfType<Manager>(true)) {
    if (m->Menu) continue;
    if (GameObject* root = m->GlobalParent.get()) transform().SetParent(&root->transform());
    return;
  }
}

}  // namespace stackup
