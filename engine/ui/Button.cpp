/*
 * Runs the click handlers only when the button itself and the CanvasGroups from its object upwards
 * allow it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace stackup {

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsAllowInteraction(transform()); }

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace stackup
