/*
 * Finds the world's mission controller for the hostiles.
 */
#include "game/ai/HostileMission.h"

#include "engine/core/World.h"

namespace stackup {

HostileMissionRef HostileMissionRef::Find(const World& world) {
  HostileMissionRef found;
  if (HostileMission* mission = world.FindObjectOfType<HostileMission>(true)) {
    // HostileMission is no Component, so a cross-cast finds the component whose lifetime get()
    // checks.
    found.component_ = dynamic_cast<Component*>(mission);
    found.mission_ = mission;
  }
  return found;
}

}  // namespace stackup
