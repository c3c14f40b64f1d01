#pragma once
// Where the primary pointer went down this frame. Kept apart from the UI code because the
// input layer's Button (the "Fire1"/"Fire2" enum) and the UI's Button share a name.
#include <optional>

#include "engine/math/Vec2.h"

namespace stackup {

class World;

// The pointer's screen position when Mouse0 went down in this frame's input, else nothing
// (also without an Input system).
std::optional<Vec2> PointerTapThisFrame(const World& world);

}  // namespace stackup
