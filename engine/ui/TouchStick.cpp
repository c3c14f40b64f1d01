/*
 * Turns a finger position into stick axes and a knob offset. Grab stores the finger and marks the
 * stick held, Drag moves the stored point, and Release clears only the mark. The axes and the knob
 * are worked out from that point and the current rectangle on each call, so nothing needs updating
 * when the stick moves or is scaled.
 */
#include "engine/ui/TouchStick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace stackup {

namespace {

// The rectangle on the screen with the object's scale (what is drawn and pressed).
Rect ScaledScreenRect(const RectTransform& rt) {
  const Rect r = rt.rect();
  const Vec3 p = rt.transform().position(), s = rt.transform().lossyScale();
  // A negative scale swaps the edges, hence the min and fabs below: p.x 100, r.x -10, width 20 and
  // scale -2 give edges 120 and 80, so x 80 and width 40.
  const float x0 = p.x + r.x * s.x, x1 = p.x + (r.x + r.width) * s.x;
  const float y0 = p.y + r.y * s.y, y1 = p.y + (r.y + r.height) * s.y;
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

}  // namespace

Vec2 TouchStick::centre() const {
  if (const RectTransform* rt = gameObject().GetComponent<RectTransform>()) return ScaledScreenRect(*rt).center();
  const Vec3 p = transform().position();
  return {p.x, p.y};
}

float TouchStick::radius() const {
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return 0.0f;
  const Rect r = ScaledScreenRect(*rt);
  return 0.5f * std::min(r.width, r.height);
}

bool TouchStick::Grab(const Vec2& at) {
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  // Checked only when taking hold: a stick disabled later reads (0, 0) from axes() but stays held
  // until Release.
  if (!rt || !isActiveAndEnabled() || !GroupsAllowInteraction(transform())) return false;
  if (!ScaledScreenRect(*rt).Contains(at)) return false;
  held_ = true;
  finger_ = at;
  return true;
}

void TouchStick::Drag(const Vec2& at) {
  if (held_) finger_ = at;
}

void TouchStick::Release() { held_ = false; }

Vec2 TouchStick::axes() const {
  if (!held_ || !isActiveAndEnabled()) return {0, 0};
  return Deflection(finger_ - centre(), radius(), deadZone);
}

Vec2 TouchStick::knob() const {
  if (!held_) return {0, 0};
  const Vec2 d = finger_ - centre();
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const float r = radius();
  // An offset of (30, 40) with radius 25 has length 50, so it is halved to (15, 20).
  return length > r && length > 0 ? d * (r / length) : d;
}

Vec2 TouchStick::Deflection(const Vec2& offset, float radius, float deadZone) {
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  const float dead = std::clamp(deadZone, 0.0f, 1.0f) * radius;
  // A dead zone as large as the radius leaves no travel, and would make the divisor below zero.
  if (radius <= 0 || length <= dead || dead >= radius) return {0, 0};
  // With radius 100 and dead zone 0.2, an offset of (60, 0) gives (60 - 20) / (100 - 20) = 0.5.
  const float amount = std::min(1.0f, (length - dead) / (radius - dead));
  // Divided last, so a finger exactly at the radius on an axis reads exactly 1.
  return {std::clamp(offset.x * amount / length, -1.0f, 1.0f), std::clamp(offset.y * amount / length, -1.0f, 1.0f)};
}

}  // namespace stackup
