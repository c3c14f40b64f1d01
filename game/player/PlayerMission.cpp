/*
 * Finds the world's mission object and stores it both as a component and as a mission; empty if
 * none exists.
 */
#include "game/player/PlayerMission.h"

#include "engine/core/World.h"

namespace stackup {

MissionRef MissionRef::Find(const World& world) {
  MissionRef found;
  if (PlayerMission* mission = world.FindObjectOfType<PlayerMission>()) {
    found.component_ = dynamic_cast<Component*>(mission);
    found.mission_ = mission;
  }
  return found;
}

}  // namespace stackup
