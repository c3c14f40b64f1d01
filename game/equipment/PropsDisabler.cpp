/*
 * Removes the rigid body and the Props script from each prop found when DisableProps is set, so no
 * knock can wake it; the object itself stays.
 */
#include "game/equipment/PropsDisabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/Props.h"

namespace stackup {

void PropsDisabler::Awake() {
  if (!DisableProps) return;
  for (Props* prop : gameObject().GetComponentsInChildren<Props>(true)) {
    if (Rigidbody* body = prop->gameObject().GetComponent<Rigidbody>()) world().Destroy(*body);
    world().Destroy(*prop);
  }
}

}  // namespace stackup
