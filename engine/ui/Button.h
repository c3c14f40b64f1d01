#pragma once
// A pressable UI control. Touches reach it through the window layer; tests and bots press
// it with Click().
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace stackup {

class Button : public Behaviour<Button> {
 public:
  bool interactable = true;
  UiEvent<> onClick;

  // Whether a press now would count: active, enabled, interactable and not locked by a
  // CanvasGroup above.
  bool IsInteractable() const;
  // Press it: runs onClick and returns true when it IsInteractable, else nothing.
  bool Click();
};

}  // namespace stackup
