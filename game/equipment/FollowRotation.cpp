/*
 * Copies the followed bone's local rotation onto this object, weighted by a blend that saturates
 * at one: at t = 0.25 the holder makes a quarter of the bone's turn.
 */
#include "game/equipment/FollowRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup {

// A negative or too large index clears the target, and Update then leaves the last rotation in
// place.
void FollowRotation::SwitchCam(int i) {
  followObject = i >= 0 && static_cast<std::size_t>(i) < FollowCams.size() ? FollowCams[static_cast<std::size_t>(i)]
                                                                           : Ref<GameObject>();
}

void FollowRotation::Update() {
  t += world().time().deltaTime();  // never reset: only the mission's first second blends
  const GameObject* bone = followObject.get();
  if (!bone) return;
  transform().SetLocalRotation(Quat::Slerp(Quat::Identity(), bone->transform().localRotation(), t > 1.0f ? 1.0f : t));
}

}  // namespace stackup
