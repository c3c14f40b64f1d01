#pragma once
// Holds the rope anchor and hook model of a player apart from the moving body.
#include "engine/core/Component.h"

namespace stackup {

class PlayerHolder : public Behaviour<PlayerHolder> {};

}  // namespace stackup
