/*
 * Turns a class's gadget amounts into key bindings, button icons and menu texts. CountsOf fills an
 * array indexed by GadgetKind, AbilityBindings gives keys to the kinds with a positive count, and
 * SpriteKindFor goes back from a key to the kind shown. Separate order tables decide which kind
 * wins in bindings, icons and preview.
 */
#include "game/mission/ClassAbilities.h"

namespace stackup {

namespace {
constexpr std::size_t Index(GadgetKind k) { return static_cast<std::size_t>(k); }
}  // namespace

GadgetCounts CountsOf(const ClassObject& c) {
  GadgetCounts counts{};
  for (const GadgetKindInfo& info : kGadgetKinds) counts[Index(info.kind)] = static_cast<float>(c.*info.classField);
  return counts;
}

std::vector<AbilityBinding> AbilityBindings(const GadgetCounts& counts) {
  std::vector<AbilityBinding> bindings;
  // The list is empty only for the first carried kind, so three carried kinds get keys 1, 2 and 2.
  for (GadgetKind kind : kBindingOrder)
    if (counts[Index(kind)] > 0.0f) bindings.push_back({kind, bindings.empty() ? kAbilityKey1 : kAbilityKey2});
  return bindings;
}

std::optional<GadgetKind> SpriteKindFor(const GadgetKeys& keys, KeyCode key) {
  std::optional<GadgetKind> shown;
  for (GadgetKind kind : kSpriteOrder)
    if (keys[Index(kind)] == key) shown = kind;
  return shown;
}

GadgetKeys TestAbilityKeys() {
  GadgetKeys keys{};
  for (const GadgetKindInfo& info : kGadgetKinds) keys[Index(info.kind)] = info.testKey;
  return keys;
}

std::string MenuLabel(GadgetKind kind, int count) {
  const GadgetKindInfo& info = Info(kind);
  std::string label(info.menuLabel);
  if (info.countShown) label += std::to_string(count);
  return label;
}

ClassPreviewSlots PreviewSlots(const ClassObject& c) {
  ClassPreviewSlots slots;
  for (GadgetKind kind : kMenuOrder) {
    // With three carried kinds the first stays in slot 1 and the third replaces the second in slot
    // 2.
    if (CountIn(c, kind) <= 0) continue;
    if (!slots.slot1) slots.slot1 = kind;
    else slots.slot2 = kind;
  }
  return slots;
}

std::string HealthLabel(const ClassObject& c) { return "Health: " + std::to_string(c.Health); }

}  // namespace stackup
