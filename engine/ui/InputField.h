#pragma once
// A UI text entry. The window layer types into it; tests and bots use Submit.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace stackup {

class InputField : public Behaviour<InputField> {
 public:
  int characterLimit = 0;  // most characters (UTF-8 code points) kept; 0 = no limit
  bool interactable = true;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Set the text, cut to characterLimit; onValueChanged runs when it changed.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  // Type `text` and finish editing, as a player does: SetText, then onEndEdit with the
  // result. Does nothing (false) when the field is inactive or not interactable.
  bool Submit(std::string_view text);

 private:
  std::string Limit(std::string_view text) const;
  std::string text_;
};

}  // namespace stackup
