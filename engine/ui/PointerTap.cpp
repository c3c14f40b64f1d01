/*
 * Reads the pointer position only in a frame where Mouse0 went down.
 */
#include "engine/ui/PointerTap.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace stackup {

std::optional<Vec2> PointerTapThisFrame(const World& world) {
  const Input* input = world.Get<Input>();
  if (!input || !input->GetKeyDown(KeyCode::Mouse0)) return std::nullopt;
  return input->mousePosition();
}

}  // namespace stackup
