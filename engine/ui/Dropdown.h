#pragma once
// A UI drop-down list of text options; `value` is the chosen option's index.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace stackup {

class Dropdown : public Behaviour<Dropdown> {
 public:
  bool interactable = true;
  UiEvent<int> onValueChanged;

  const std::vector<std::string>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& options);
  // Remove every option; the value goes back to 0.
  void ClearOptions();

  int value() const { return value_; }
  // Choose option v (clamped to the list); onValueChanged runs when it changed.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // The chosen option's text; empty without options.
  std::string captionText() const;
  // Pick option v as a player does; false when inactive or not interactable.
  bool Choose(int v);

 private:
  int Clamp(int v) const;
  std::vector<std::string> options_;
  int value_ = 0;
};

}  // namespace stackup
