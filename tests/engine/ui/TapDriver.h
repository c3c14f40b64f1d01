#pragma once
// A finger for UI tests, in a file of its own: the input layer's Button enum and the UI's
// Button class share a name, so one test file cannot include both.
#include "engine/math/Vec2.h"

namespace stackup {
class World;
}

namespace stackup::test {

// Install Input with a scripted source on `world`.
void InstallFinger(World& world);
// From the next frame: the pointer at `at`, the primary pointer button held or not.
void PlaceFinger(World& world, Vec2 at, bool down);

}  // namespace stackup::test
