#pragma once
// The HUD and the game's screens, painted through Dear ImGui straight from the scene's UI
// elements: every active RectTransform with an Image is a rectangle of its colour (faded by
// the CanvasGroups above it), every Text its label, in hierarchy order so children cover
// their parents. The layout's pixels (the RenderSystem's screen) are scaled to the window.
// A click or a touch presses the topmost Button under it, through Button::Click, as the
// headless paths do.
#include <vector>

#include "apps/stackup/window/SceneRenderer.h"

struct ImFont;

namespace stackup {

class World;

namespace gl {

class HudPainter {
 public:
  // Use `font` (rasterised at `fontPixels`) for every label; null keeps ImGui's own.
  void SetFont(ImFont* font, float fontPixels) {
    font_ = font;
    fontPixels_ = fontPixels;
  }
  // Paint `world`'s UI and the 3D texts' `labels` into a `width` x `height` window.
  void Paint(World& world, int width, int height, const std::vector<ScreenLabel>& labels);
  // Press the topmost interactable Button under the window point (pixels from the top-left);
  // true when a button took the press.
  bool Click(World& world, float x, float y, int width, int height) const;
  // Labels painted in the last frame (tests read the HUD's texts from here).
  int labelsPainted() const { return labels_; }

 private:
  ImFont* font_ = nullptr;
  float fontPixels_ = 13;
  int labels_ = 0;
};

}  // namespace gl
}  // namespace stackup
