/*
 * The key is tried first, then the button name, both against the World's Input; without an Input
 * nothing reads held.
 */
#include "engine/ui/TouchKey.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace stackup {

bool TouchKey::held() const {
  const Input* input = world().Get<Input>();
  if (!input) return false;
  if (key != KeyCode::None && input->GetKey(key)) return true;
  const std::optional<Button> b = ButtonFromName(button);
  return b && input->GetButton(*b);
}

}  // namespace stackup
