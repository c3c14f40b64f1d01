#pragma once
// The weapon camera's holder: turns with the camera bone of the gun in hand. The blend from
// rest runs once, over the first second of the mission.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;

class FollowRotation : public Behaviour<FollowRotation> {
 public:
  void Update() override;
  // Follow the bone of gun i (no bone for i: follow nothing).
  void SwitchCam(int i);

  std::vector<Ref<GameObject>> FollowCams;  // one camera bone per gun, same index
  Ref<GameObject> followObject;
  float t = 0.0f;
};

}  // namespace stackup
