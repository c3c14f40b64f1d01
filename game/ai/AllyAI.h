#pragma once
// The single-player squad-mate. So far only what the mission start uses to place it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;

class AllyAI : public Behaviour<AllyAI> {
 public:
  // Place the squad-mate at `point`.
  void Teleport(Vec3 point);

  Ref<GameObject> player;  // the player it follows
};

}  // namespace stackup
