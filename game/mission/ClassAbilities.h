#pragma once
// The rules that turn a class into ability keys, button icons and the menu's class preview,
// on plain arrays indexed by GadgetKind so they can be checked without a scene.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "game/mission/ClassObject.h"
#include "game/mission/GadgetKind.h"

namespace stackup {

using GadgetCounts = std::array<float, kGadgetKindCount>;  // the player's count of each kind
using GadgetKeys = std::array<KeyCode, kGadgetKindCount>;  // the player's key of each kind

// The two keys the ability buttons produce.
inline constexpr KeyCode kAbilityKey1 = KeyCode::Alpha1;
inline constexpr KeyCode kAbilityKey2 = KeyCode::Alpha2;

// Counts of the class, as the player receives them.
GadgetCounts CountsOf(const ClassObject& c);

struct AbilityBinding {
  GadgetKind kind;
  KeyCode key;
  bool operator==(const AbilityBinding&) const = default;
};

// The bindings of a loadout, in the order they are made: key 1 to the first kind (binding
// order) with a count above 0, key 2 to every later one. Kinds without any are left out and
// keep whatever key they had.
std::vector<AbilityBinding> AbilityBindings(const GadgetCounts& counts);

// The kind whose icon the button of `key` shows: the last kind bound to `key` in sprite
// order, or none when no kind is.
std::optional<GadgetKind> SpriteKindFor(const GadgetKeys& keys, KeyCode key);

// The fixed keys of the test loadout.
GadgetKeys TestAbilityKeys();

// "Grenade x2", or "Riot Shield" for the kinds whose label carries no count.
std::string MenuLabel(GadgetKind kind, int count);

// What the menu preview writes into its two slots; an empty slot keeps what it showed.
struct ClassPreviewSlots {
  std::optional<GadgetKind> slot1;
  std::optional<GadgetKind> slot2;  // the last carried kind after the first, in menu order
};
ClassPreviewSlots PreviewSlots(const ClassObject& c);

// "Health: 120".
std::string HealthLabel(const ClassObject& c);

}  // namespace stackup
