/*
 * Lays out elements by turning anchors, pivot and size into a local position on the Transform.
 * Setters that change the layout read the anchored position first, then change the value, relayout
 * and refresh the children. Parents go before children, because a child's size and reference point
 * come from its parent's rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace stackup {

namespace {
// Looks only at the direct parent, so an element under a plain object is laid out against the
// screen.
const RectTransform* ParentRect(const Transform& t) {
  return t.parent() ? t.parent()->gameObject().GetComponent<RectTransform>() : nullptr;
}
Vec2 Lerp2(const Vec2& a, const Vec2& b, const Vec2& t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

Vec2 RectTransform::parentSize() const {
  if (const RectTransform* p = ParentRect(transform())) {
    const Rect r = p->rect();
    return {r.width, r.height};
  }
  const RenderSystem* rs = world().Get<RenderSystem>();
  return {static_cast<float>(rs ? rs->screenWidth() : RenderSystem::kDefaultWidth),
          static_cast<float>(rs ? rs->screenHeight() : RenderSystem::kDefaultHeight)};
}

Rect RectTransform::rect() const {
  const Vec2 ps = parentSize();
  // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 420; a
  // pivot of 0.5 puts the left edge at -210.
  const float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Rect RectTransform::screenRect() const {
  const Rect r = rect();
  const Vec3 at = transform().position();
  return {at.x + r.x, at.y + r.y, r.width, r.height};
}

Vec2 RectTransform::AnchorReference() const {
  const Vec2 ps = parentSize();
  Vec2 origin{0, 0};  // the screen's bottom-left for a root element
  if (const RectTransform* p = ParentRect(transform())) origin = p->rect().min();
  // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.25 give a quarter
  // of the parent's size.
  const Vec2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
  return {origin.x + ps.x * a.x, origin.y + ps.y * a.y};
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec3 lp = transform().localPosition();
  // Uses the stored reference, not a fresh one, so the offset survives a change in the parent's
  // size.
  return {lp.x - reference_.x, lp.y - reference_.y};
}

void RectTransform::Relayout(const Vec2& anchored) {
  reference_ = AnchorReference();
  const Vec3 lp = transform().localPosition();
  transform().SetLocalPosition({reference_.x + anchored.x, reference_.y + anchored.y, lp.z});
}

// Children need no refresh: their local positions depend on this element's size and pivot, not its
// place.
void RectTransform::SetAnchoredPosition(const Vec2& p) { Relayout(p); }

void RectTransform::SetSizeDelta(const Vec2& s) {
  const Vec2 keep = anchoredPosition();
  sizeDelta_ = s;
  Relayout(keep);
  RefreshChildren();
}

void RectTransform::SetAnchorMin(const Vec2& a) {
  const Vec2 keep = anchoredPosition();
  anchorMin_ = a;
  Relayout(keep);
  RefreshChildren();
}

void RectTransform::SetAnchorMax(const Vec2& a) {
  const Vec2 keep = anchoredPosition();
  anchorMax_ = a;
  Relayout(keep);
  RefreshChildren();
}

void RectTransform::SetPivot(const Vec2& p) {
  const Vec2 keep = anchoredPosition();
  pivot_ = p;
  Relayout(keep);
  RefreshChildren();
}

Vec3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::SetLocalScale(const Vec3& s) { transform().SetLocalScale(s); }

void RectTransform::Refresh() {
  // The offset is read against the old reference before Relayout replaces it: local 410 from 400
  // is 10, so a new reference of 500 gives 510.
  Relayout(anchoredPosition());
  RefreshChildren();
}

void RectTransform::RefreshChildren() {
  for (Transform* c : transform().children())
    if (RectTransform* r = c->gameObject().GetComponent<RectTransform>()) r->Refresh();
}

}  // namespace stackup
