#pragma once
// Marks a prop the player may kick: while the view rests on it the kick prompt shows.
#include "engine/core/Component.h"

namespace stackup {

class PickUpColliders : public Behaviour<PickUpColliders> {
 public:
  bool KickCollider = false;  // the prop can be kicked
};

}  // namespace stackup
