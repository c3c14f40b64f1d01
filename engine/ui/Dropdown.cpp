/*
 * Keeps the chosen index within the option list, or 0 when it is empty; SetValue notifies only on
 * a change, after storing it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace stackup {

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
}

void Dropdown::ClearOptions() {
  options_.clear();
  // The reset does not run onValueChanged.
  value_ = 0;
}

int Dropdown::Clamp(int v) const { return options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1); }

void Dropdown::SetValue(int v) {
  const int next = Clamp(v);
  if (next == value_) return;
  value_ = next;
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) { value_ = Clamp(v); }

std::string Dropdown::captionText() const {
  return options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)];
}

bool Dropdown::Choose(int v) {
  if (!interactable || !isActiveAndEnabled() || !GroupsAllowInteraction(transform())) return false;
  SetValue(v);
  // True means the pick was accepted, even if the clamped value was already chosen and no handler
  // ran.
  return true;
}

}  // namespace stackup
