#pragma once
// Marks the map's outer walls: the grappling rope does not hold on them.
#include "engine/core/Component.h"

namespace stackup {

class BoundaryWall : public Behaviour<BoundaryWall> {};

}  // namespace stackup
