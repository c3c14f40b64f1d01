/*
 * Each frame first compares the screen size with that of the last layout and refreshes the root
 * rectangles if it differs, then handles a tap. That order lets the tap be tested against the new
 * layout.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerTap.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace stackup {

UiSystem::UiSystem(World& world) : world_(world), application_(world.log()) {
  // Without a RenderSystem the size stays 0 by 0, so the first BeginFrame that finds another size
  // does a layout.
  if (const RenderSystem* r = world.Get<RenderSystem>()) {
    width_ = r->screenWidth();
    height_ = r->screenHeight();
  }
}

void UiSystem::BeginFrame() {
  const RenderSystem* r = world_.Get<RenderSystem>();
  const int w = r ? r->screenWidth() : RenderSystem::kDefaultWidth;
  const int h = r ? r->screenHeight() : RenderSystem::kDefaultHeight;
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    for (RectTransform* rt : world_.FindObjectsOfType<RectTransform>(true)) {
      const Transform* p = rt->transform().parent();
      if (!p || !p->gameObject().GetComponent<RectTransform>()) rt->Refresh();  // roots; Refresh walks down
    }
  }
  Tap();
}

void UiSystem::Tap() {
  const std::optional<Vec2> tap = PointerTapThisFrame(world_);
  if (!tap) return;
  const Vec2 at = *tap;
  Button* hit = nullptr;
  for (Button* b : world_.FindObjectsOfType<Button>()) {
    const RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
    // A later match replaces an earlier one, and Click runs once, after the search is over.
    if (rt && b->IsInteractable() && rt->screenRect().Contains(at)) hit = b;
  }
  if (hit) hit->Click();
}

}  // namespace stackup
