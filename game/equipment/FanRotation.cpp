/*
 * Adds a fixed turn to the transform each Update, storing no angle.
 */
#include "game/equipment/FanRotation.h"

#include "engine/core/GameObject.h"

namespace stackup {

// Space::Self keeps a tilted fan spinning in its blade plane.
void FanRotation::Update() { transform().Rotate({0.0f, spinSpeed, 0.0f}, Space::Self); }

}  // namespace stackup
