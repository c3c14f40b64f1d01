#pragma once
// A touch-HUD control that stands for a key: while a finger (or the pointer, on a desktop)
// presses it, the key reads held, exactly as from a keyboard. The window layer does the
// pressing; headless code and tests press the key itself.
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace stackup {

class TouchKey : public Behaviour<TouchKey> {
 public:
  TouchKey() = default;
  explicit TouchKey(KeyCode k) : key(k) {}
  KeyCode key = KeyCode::None;  // None: the control produces no key
};

}  // namespace stackup
