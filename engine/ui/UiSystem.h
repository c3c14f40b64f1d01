#pragma once
// The World's user-interface services: the application (links, quit) and keeping root UI
// rectangles laid out against the screen when its size changes.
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

  // Step 1: after a change of the screen size, lay every UI element out again.
  void BeginFrame() override;

  Application& application() { return application_; }
  const Application& application() const { return application_; }

 private:
  World& world_;
  Application application_;
  int width_ = 0, height_ = 0;  // screen size of the last layout
};

}  // namespace stackup
