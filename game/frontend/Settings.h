#pragma once
// The settings of a scene's touch HUD. In the mission scene, when the scene starts, the stored
// touch-HUD layout ("HUDLayout1") moves and scales the HUD's elements, so a button the player
// moved in the layout editor is drawn where the layout puts it; one frame later the touch
// kit's controls (the placeholders under UITouchRig) follow their elements, so they are
// pressed there too. In the menu the first start stores the designed layout. The menu's
// editor writes the same list in the same order.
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
  void Update() override;

  // Menu: the designed layout into "DefaultHUD1" and "HUDLayout1" when "DefaultHUD1" is
  // empty. Then LoadHUD, and CallHUDINI one frame later (in the mission scene).
  void UpdateHUD();
  // Apply the stored layout to the elements of UI; elements it does not cover, and a layout
  // that is absent, leave them where they are.
  void LoadHUD();
  // Mission scene: move every placeholder under UITouchRig to the element its name matches
  // ("Jump" Grapple, "Attack", "LeanL", "LeanR", "Aim", "Reload", "Ability1", "Ability2",
  // "JoystickMove", "Knife", "Extraction" Extract, "Pause"; the last match wins), and give it
  // the element's scale, so the control's touch area is the element's.
  void CallHUDINI();
  // Put `element` in the slot of `name` (one of kLayoutOrder; any other name is ignored).
  void SetElement(std::string_view name, GameObject* element);
  // The element in the slot of `name`, or nullptr.
  GameObject* Element(std::string_view name) const;

  bool Menu = false;
  // One slot per name of kLayoutOrder; an empty slot is an element this HUD lacks (its three
  // numbers are read and skipped).
  std::array<Ref<GameObject>, kLayoutOrder.size()> UI;
  // Root of the touch kit's controls in the mission scene.
  Ref<GameObject> UITouchRig;

 private:
  int framesToHudIni_ = 0;  // counts down to CallHUDINI; 0: nothing pending
};

}  // namespace stackup
