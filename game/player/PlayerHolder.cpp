/*
 * Moves its object under the mission's persistent root on creation; without a mission or root, the
 * parent stays unchanged.
 */
#include "game/player/PlayerHolder.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/PlayerMission.h"

namespace stackup {

void PlayerHolder::Awake() {
  if (PlayerMission* mission = MissionRef::Find(world()).get())
    if (Transform* root = mission->PersistentRoot()) transform().SetParent(root);
}

}  // namespace stackup
