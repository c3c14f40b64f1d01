#pragma once
// A touch-HUD control that stands for a key or a button: while a finger (or the pointer, on a
// desktop) presses it, the key (and the button, when it names one) reads held, exactly as
// from a keyboard or a mouse. The window layer does the pressing; headless code and tests
// press the key itself.
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace stackup {

class TouchKey : public Behaviour<TouchKey> {
 public:
  TouchKey() = default;
  explicit TouchKey(KeyCode k) : key(k) {}
  // A control for a button ("Fire1", "Fire2"); its name is text here because the UI's Button
  // class and the input layer's Button enum share a name.
  explicit TouchKey(std::string buttonName) : button(std::move(buttonName)) {}
  KeyCode key = KeyCode::None;  // None: the control produces no key
  std::string button;           // empty: the control produces no button

  // Whether pressing it produces anything.
  bool producesInput() const { return key != KeyCode::None || !button.empty(); }
  // Whether this frame's input holds what it produces (from it or from a keyboard or mouse),
  // so the HUD can show it pressed.
  bool held() const;
};

}  // namespace stackup
