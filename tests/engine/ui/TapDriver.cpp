/*
 * Feeds UI tests a scripted pointer in place of a real device.
 */
#include "tests/engine/ui/TapDriver.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"

namespace stackup::test {

void InstallFinger(World& world) {
  Input& input = world.Install(std::make_unique<Input>(world));
  input.SetSource(std::make_unique<ScriptedInputSource>());
}

void PlaceFinger(World& world, Vec2 at, bool down) {
  // The cast is valid only after InstallFinger, which makes the source a ScriptedInputSource; call
  // that first.
  auto* finger = static_cast<ScriptedInputSource*>(world.Get<Input>()->source());
  finger->SetPointer(at);
  finger->SetKey(KeyCode::Mouse0, down);
}

}  // namespace stackup::test
