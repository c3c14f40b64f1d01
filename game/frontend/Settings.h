#pragma once
// The settings of the mission scene: when the scene starts, the stored touch-HUD layout
// ("HUDLayout1") moves and scales the HUD's elements, so a button the player moved in the
// layout editor is drawn and pressed where the layout puts it. The menu's editor writes the
// same list in the same order.
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;

class Settings : public Behaviour<Settings> {
 public:
  // The layout list's order: the order of the numbers in the stored layout.
  static constexpr std::array<std::string_view, 12> kLayoutOrder{
      "JoystickMove", "Grapple", "Attack", "Reload", "LeanL", "LeanR",
      "Aim",          "Ability1", "Ability2", "Knife", "Extract", "Pause"};

  void Start() override { UpdateHUD(); }

  void UpdateHUD();
  // Apply the stored layout to the elements of UI; elements it does not cover, and a layout
  // that is absent, leave them where they are.
  void LoadHUD();
  // Put `element` in the slot of `name` (one of kLayoutOrder; any other name is ignored).
  void SetElement(std::string_view name, GameObject* element);

  bool Menu = false;
  // One slot per name of kLayoutOrder; an empty slot is an element this HUD lacks (its three
  // numbers are read and skipped).
  std::array<Ref<GameObject>, kLayoutOrder.size()> UI;
};

}  // namespace stackup
