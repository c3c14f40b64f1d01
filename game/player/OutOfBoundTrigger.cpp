#include "game/player/OutOfBoundTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/player/Player.h"

namespace stackup {

void OutOfBoundTrigger::Awake() { manager = MissionRef::Find(world()); }

void OutOfBoundTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().GetComponent<Player>()) return;
  // Only this peer's own player is in this peer's physics, so the local player is the one.
  if (!manager) manager = MissionRef::Find(world());
  if (PlayerMission* m = manager.get())
    if (Player* p = m->LocalPlayer()) p->DieOutOfBounds();
}

}  // namespace stackup
