/*
 * Paints the scene's UI elements into ImGui's background draw list and finds which control a press
 * lands on. Painting and pressing walk the object tree in the same order and use the same
 * rectangles, so the last element hit in the walk is the one seen on top. Layout coordinates, with
 * y up, are turned into window pixels, with y down, by one scale object built anew for each call.
 * Paint needs an ImGui frame in progress.
 */
#include "apps/stackup/window/HudPainter.h"

#include <imgui.h>

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchKey.h"
#include "engine/ui/TouchStick.h"

namespace stackup::gl {

namespace {

// Layout pixels (from the bottom-left) <-> window pixels (from the top-left).
struct UiScale {
  float sx = 1, sy = 1;
  float height = 0;  // window height
  // With a 1920x1080 layout in a 960x540 window, sx and sy are 0.5, so layout (100, 200) lands on
  // window (50, 440). ToLayout takes (50, 440) back to (100, 200).
  ImVec2 ToWindow(float x, float y) const { return {x * sx, height - y * sy}; }
  // Multiplied before dividing, so whole window pixels land on whole layout pixels where they can.
  Vec2 ToLayout(float x, float y) const { return {x * layoutW / windowW, (height - y) * layoutH / std::max(height, 1.0f)}; }
  float layoutW = 1, layoutH = 1, windowW = 1;
  // Without a RenderSystem the layout is the window itself, at scale 1. Sizes used as divisors are
  // raised to at least 1, so a minimised window of size 0 does not divide by zero.
  UiScale(const World& world, int width, int h) : height(static_cast<float>(h)) {
    const RenderSystem* render = world.Get<RenderSystem>();
    const float w = render ? static_cast<float>(render->screenWidth()) : static_cast<float>(width);
    const float sh = render ? static_cast<float>(render->screenHeight()) : static_cast<float>(h);
    windowW = std::max(static_cast<float>(width), 1.0f);
    layoutW = std::max(w, 1.0f);
    layoutH = std::max(sh, 1.0f);
    sx = static_cast<float>(width) / layoutW;
    sy = static_cast<float>(h) / layoutH;
  }
};

// The element's rectangle in window pixels: top-left and bottom-right.
void WindowRect(const RectTransform& rt, const UiScale& s, ImVec2& topLeft, ImVec2& bottomRight) {
  const Transform& t = rt.transform();
  const Vec3 p = t.position(), scale = t.lossyScale();
  const Rect r = rt.rect();
  // The rect is relative to the element's position and grows with its scale: position 300, r.x
  // -50, width 100 and scale 2 give 200 to 400.
  const float x0 = p.x + r.x * scale.x, x1 = p.x + (r.x + r.width) * scale.x;
  const float y0 = p.y + r.y * scale.y, y1 = p.y + (r.y + r.height) * scale.y;
  // Layout y points up and window y down, so the larger y makes the top edge. Taking min and max
  // also keeps the corners in order under a negative scale.
  const ImVec2 a = s.ToWindow(std::min(x0, x1), std::max(y0, y1));
  const ImVec2 b = s.ToWindow(std::max(x0, x1), std::min(y0, y1));
  topLeft = a;
  bottomRight = b;
}

// `alpha` is multiplied into the colour's own alpha, so a half-clear colour in a half-faded group
// comes out at 0.25.
ImU32 ToImColor(const Color& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)});
}

// A label centred on `centre`, kept on the screen, with a contrasting shadow so it reads over
// the scene as well as over panels.
void Label(ImDrawList& list, ImFont* font, float pixels, const ImVec2& centre, const std::string& text,
           const Color& color, float alpha, float screenWidth, float screenHeight) {
  if (text.empty()) return;
  ImFont* f = font ? font : ImGui::GetFont();
  const ImVec2 size = f->CalcTextSizeA(pixels, screenWidth, 0, text.c_str());
  ImVec2 at{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f};
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not permit. A label 798 wide on an 800 screen would give -2, so it is held at the left margin
  // of 4.
  at.x = std::clamp(at.x, 4.0f, std::max(4.0f, screenWidth - size.x - 4.0f));
  at.y = std::clamp(at.y, 2.0f, std::max(2.0f, screenHeight - size.y - 2.0f));
  // Weighted brightness picks the shadow: yellow (1, 1, 0) gives 0.89 and a dark one, pure blue
  // 0.11 and a light one.
  const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  const Color shadow = luminance > 0.5f ? Color{0, 0, 0, 0.6f} : Color{1, 1, 1, 0.45f};
  // The shadow goes first, one pixel right and down, so the text itself lies over it.
  list.AddText(f, pixels, {at.x + 1, at.y + 1}, ToImColor(shadow, alpha), text.c_str());
  list.AddText(f, pixels, at, ToImColor(color, alpha), text.c_str());
}

// Visit every active object below `t` (itself first), children in order.
void Walk(const Transform& t, const std::function<void(const GameObject&)>& visit) {
  const GameObject& o = t.gameObject();
  // Stops the whole branch: children of an inactive object, or of one about to be destroyed, are
  // not visited either.
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  visit(o);
  for (const Transform* c : t.children()) Walk(*c, visit);
}

// Starts only from objects without a parent, as the others are reached through theirs; starting
// from them too would visit them twice.
void WalkWorld(const World& world, const std::function<void(const GameObject&)>& visit) {
  for (const auto& o : world.objects())
    if (o && !o->transform().parent()) Walk(o->transform(), visit);
}

// The movement stick: a ring at its radius and a knob where the finger holds it (at rest in
// the middle), both from the stick's own state so the picture is what the axes read.
void PaintStick(ImDrawList& list, const TouchStick& stick, const UiScale& s, float alpha) {
  const Vec2 c = stick.centre();
  // The radius takes the vertical scale alone, so the ring stays round when the window's shape
  // differs from the layout's.
  const float r = stick.radius() * s.sy;
  const ImVec2 centre = s.ToWindow(c.x, c.y);
  const Vec2 k = stick.knob();
  // The knob is an offset from the centre in layout units, so it is added before the conversion.
  const ImVec2 knob = s.ToWindow(c.x + k.x, c.y + k.y);
  list.AddCircleFilled(centre, r, ToImColor({0.1f, 0.12f, 0.16f, 0.25f}, alpha), 48);
  list.AddCircle(centre, r, ToImColor({0.92f, 0.94f, 1.0f, 0.7f}, alpha), 48, 4.0f);
  // The inner ring marks the dead zone, which is a fraction of the radius.
  list.AddCircle(centre, r * stick.deadZone, ToImColor({0.92f, 0.94f, 1.0f, 0.35f}, alpha), 24, 2.0f);
  const Color knobColor = stick.held() ? Color{1.0f, 1.0f, 1.0f, 0.85f} : Color{0.92f, 0.94f, 1.0f, 0.6f};
  list.AddCircleFilled(knob, r * 0.38f, ToImColor(knobColor, alpha), 32);
}

// A held touch control lights up over its element, so the thumb sees what it presses.
void PaintHeld(ImDrawList& list, const ImVec2& topLeft, const ImVec2& bottomRight, float alpha) {
  list.AddRectFilled(topLeft, bottomRight, ToImColor({1.0f, 0.85f, 0.35f, 0.35f}, alpha), 6.0f);
  list.AddRect(topLeft, bottomRight, ToImColor({1.0f, 0.85f, 0.35f, 0.9f}, alpha), 6.0f, 0, 3.0f);
}

}  // namespace

void HudPainter::Paint(World& world, int width, int height, const std::vector<ScreenLabel>& labels) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const UiScale s(world, width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  labels_ = 0;
  // The 3D texts' labels go first, so the HUD elements cover them.
  for (const ScreenLabel& l : labels) {
    Label(list, font_, l.pixelHeight, {l.position.x, l.position.y}, l.text, l.color, 1.0f, w, h);
    ++labels_;
  }
  // Within one element the order is image, icon, stick, held highlight, text. The draw list paints
  // in the order of the calls, so each lies over the one before.
  WalkWorld(world, [&](const GameObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt || !rt->isActiveAndEnabled()) return;
    ImVec2 a, b;
    WindowRect(*rt, s, a, b);
    const float alpha = GroupAlpha(o.transform());
    if (const Image* image = o.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
      // The fill cuts the rectangle from the right: from 100 to 300 with a fill of 0.25 it ends at
      // 150. The edge and icon below still use the full rectangle.
      const float fill = image->fillAmount();
      list.AddRectFilled(a, {a.x + (b.x - a.x) * fill, b.y}, ToImColor(image->color, alpha), 6.0f);
      // Buttons get an edge, so a white button on a white panel still reads as one.
      if (o.GetComponent<Button>()) list.AddRect(a, b, ToImColor({0.2f, 0.22f, 0.28f, 0.55f}, alpha), 6.0f, 0, 2.0f);
      if (!image->sprite.empty()) icons_.Paint(list, image->sprite, a, b, image->color, alpha, world.log(), font_);
    }
    if (const TouchStick* stick = o.GetComponent<TouchStick>(); stick && stick->isActiveAndEnabled())
      PaintStick(list, *stick, s, alpha);
    if (const TouchKey* key = o.GetComponent<TouchKey>(); key && key->isActiveAndEnabled() && key->held())
      PaintHeld(list, a, b, alpha);
    if (const Text* text = o.GetComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
      // The font size is doubled and scaled with the window, but not below 12 pixels: size 20 at
      // sy 0.5 gives 20, size 8 gives 12.
      const float pixels = std::max(12.0f, static_cast<float>(text->fontSize) * 2.0f * s.sy);
      Label(list, font_, pixels, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, text->text, text->color, alpha, w, h);
      ++labels_;
    }
  });
}

// Gathers the topmost hit during the walk and acts on it only afterwards, so a click handler that
// changes the scene does not do so in mid-walk.
HudPainter::Press HudPainter::PressAt(World& world, float x, float y, int width, int height) const {
  const UiScale s(world, width, height);
  Button* button = nullptr;
  const TouchKey* key = nullptr;
  TouchStick* stick = nullptr;
  bool covered = false;
  const Vec2 at = s.ToLayout(x, y);
  // The last one painted is on top; a picture (a panel) covers what lies under it.
  WalkWorld(world, [&](const GameObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return;
    Button* b = o.GetComponent<Button>();
    const TouchKey* k = o.GetComponent<TouchKey>();
    TouchStick* st = o.GetComponent<TouchStick>();
    const Image* image = o.GetComponent<Image>();
    const bool allowed = GroupsAllowInteraction(o.transform());
    const bool respondsAsButton = b && b->IsInteractable();
    const bool respondsAsKey = k && k->isActiveAndEnabled() && k->producesInput() && allowed;
    const bool respondsAsStick = st && st->isActiveAndEnabled() && allowed;
    const bool covers = image && image->isActiveAndEnabled() && image->raycastTarget;
    // An element that neither responds nor covers is passed over, so a plain text lying on a
    // button does not keep the press from it.
    if (!respondsAsButton && !respondsAsKey && !respondsAsStick && !covers) return;
    ImVec2 a, c;
    WindowRect(*rt, s, a, c);
    // The right and bottom edges are left out, so of two elements that touch, just one owns the
    // shared edge.
    if (x < a.x || x >= c.x || y < a.y || y >= c.y) return;
    // Each hit replaces all three, including with null. A panel over a button therefore clears the
    // button and leaves a press that is taken but does nothing.
    button = respondsAsButton ? b : nullptr;
    key = respondsAsKey ? k : nullptr;
    stick = respondsAsStick ? st : nullptr;
    covered = true;
  });
  Press press;
  press.taken = covered;
  if (button) button->Click();
  if (key) {
    press.key = key->key;
    press.button = key->button;
  }
  // The stick may refuse the grab; the press then still counts as taken, with no stick for the
  // caller to drag.
  if (stick && stick->Grab(at)) press.stick = stick;
  return press;
}

// Uses the same conversion as PressAt, so the points of a drag share the frame of the point the
// stick was grabbed at.
Vec2 HudPainter::ToLayout(const World& world, float x, float y, int width, int height) {
  return UiScale(world, width, height).ToLayout(x, y);
}

}  // namespace stackup::gl
