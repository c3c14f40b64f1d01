/*
 * Every way of setting the text goes through Limit first, so comparisons and handlers see the
 * shortened text.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace stackup {

std::string InputField::Limit(std::string_view text) const {
  if (characterLimit <= 0) return std::string(text);
  // Count code points so a name with accents is cut between characters, not inside one.
  std::size_t i = 0;
  // Each pass takes one lead byte and its continuation bytes (10xxxxxx): a two-byte accented
  // letter counts once towards the limit.
  for (int n = 0; i < text.size() && n < characterLimit; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(text.substr(0, i));
}

void InputField::SetText(std::string_view text) {
  std::string next = Limit(text);
  if (next == text_) return;
  text_ = std::move(next);
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view text) { text_ = Limit(text); }

bool InputField::Submit(std::string_view text) {
  if (!interactable || !isActiveAndEnabled() || !GroupsAllowInteraction(transform())) return false;
  SetText(text);
  // Runs even when the text did not change.
  onEndEdit.Invoke(text_);
  return true;
}

}  // namespace stackup
