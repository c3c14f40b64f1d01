#pragma once
// The touch-HUD layout text ("HUDLayout1", "DefaultHUD1"): for every HUD element, in the fixed
// order of the layout list, three numbers (anchored x, anchored y, uniform scale), each
// followed by a capital "I", with no other separator ("12.5I-40I1I...").
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace stackup {

class PrefStore;

struct HudElementLayout {
  float x = 0.0f;  // anchored position
  float y = 0.0f;
  float scale = 1.0f;  // uniform
};

// The layout text of `elements`, in their order; numbers in the shortest form that reads back
// to the same float.
std::string EncodeHudLayout(std::span<const HudElementLayout> elements);

// Applies the text's numbers to `elements` in order and returns how many elements it covered.
// An element is covered only by three complete numbers; elements beyond the text keep their
// values, a number that does not read back as a finite float gives 0, and an unterminated
// tail (a text cut short) is ignored.
std::size_t DecodeHudLayout(std::string_view text, std::span<HudElementLayout> elements);

// Decode the stored "HUDLayout1" onto `elements` (an absent layout changes nothing).
std::size_t LoadHudLayout(const PrefStore& store, std::span<HudElementLayout> elements);
// Store `elements` as "HUDLayout1".
void SaveHudLayout(PrefStore& store, std::span<const HudElementLayout> elements);

}  // namespace stackup
