#pragma once
// The HUD and the game's screens, painted through Dear ImGui straight from the scene's UI
// elements: every active RectTransform with an Image is a rectangle of its colour (faded by
// the CanvasGroups above it), every Text its label, in hierarchy order so children cover
// their parents. The layout's pixels (the RenderSystem's screen) are scaled to the window.
// A click or a touch presses the topmost Button under it, through Button::Click, as the
// headless paths do.
#include <string>
#include <vector>

#include "apps/stackup/window/IconPainter.h"
#include "apps/stackup/window/SceneRenderer.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"

struct ImFont;

namespace stackup {

class World;
class TouchStick;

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
  // What a press at a window point (pixels from the top-left) did: the topmost control under
  // it that responds (an interactable Button, clicked at once; a TouchKey, whose key and
  // button the caller holds until the finger lifts; a TouchStick, grabbed, which the caller
  // drags and lets go). A picture over the point (a panel, an element's own image) covers
  // what lies under it: the press is taken and does nothing.
  struct Press {
    bool taken = false;  // the HUD was there: the game's own input does not see the press
    KeyCode key = KeyCode::None;
    std::string button;            // "Fire1", "Fire2" or empty
    TouchStick* stick = nullptr;   // grabbed by this press
  };
  Press PressAt(World& world, float x, float y, int width, int height) const;
  // A window point (pixels from the top-left) in the HUD's layout (pixels from the bottom-left).
  static Vec2 ToLayout(const World& world, float x, float y, int width, int height);
  // Labels painted in the last frame (tests read the HUD's texts from here).
  int labelsPainted() const { return labels_; }
  const IconPainter& icons() const { return icons_; }

 private:
  ImFont* font_ = nullptr;
  float fontPixels_ = 13;
  int labels_ = 0;
  IconPainter icons_;
};

}  // namespace gl
}  // namespace stackup
