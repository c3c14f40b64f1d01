#pragma once
// The World's user-interface services: the application (links, quit), keeping root UI
// rectangles laid out against the screen when its size changes, and taps: a press of the
// primary pointer button clicks the button under the pointer.
#include "engine/core/WorldSystem.h"
#include "engine/ui/Application.h"

namespace stackup {

class World;

class UiSystem final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Ui;

  explicit UiSystem(World& world);
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Step 1 (after Input's snapshot): after a change of the screen size, lay every UI element
  // out again; then a tap (Mouse0 went down) clicks the top-most interactable Button whose
  // rectangle holds the pointer, the one made last where several overlap.
  void BeginFrame() override;

  Application& application() { return application_; }
  const Application& application() const { return application_; }

 private:
  void Tap();

  World& world_;
  Application application_;
  int width_ = 0, height_ = 0;  // screen size of the last layout
};

}  // namespace stackup
