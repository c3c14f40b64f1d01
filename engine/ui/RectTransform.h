#pragma once
// Rectangle layout of a UI element, kept in its object's Transform: the element's pivot sits
// at `anchoredPosition` from its anchor reference point in the parent's rectangle. A root
// element (no RectTransform above it) is laid out in the screen, origin at the bottom-left,
// so world positions of UI elements are screen pixels.
#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Rect.h"

namespace stackup {

class RectTransform : public Behaviour<RectTransform> {
 public:
  void Awake() override { Refresh(); }

  // Pivot position relative to the anchor reference point (read from the Transform).
  Vec2 anchoredPosition() const;
  // Move the element; its Transform's local x and y change, z stays.
  void SetAnchoredPosition(const Vec2& p);
  // Size beyond what the anchors span (equals the size when both anchors meet).
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vec2& s);
  // Anchors and pivot in fractions of the parent's rectangle / of the element's own.
  // Changing them keeps anchoredPosition, as the element is re-laid out from it.
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  void SetAnchorMin(const Vec2& a);
  void SetAnchorMax(const Vec2& a);
  void SetPivot(const Vec2& p);
  // The Transform's local scale.
  Vec3 localScale() const;
  void SetLocalScale(const Vec3& s);

  // The element's rectangle in its own space (the pivot at the origin).
  Rect rect() const;
  // The element's rectangle on the screen, in pixels from the bottom-left (scale ignored).
  Rect screenRect() const;
  // The parent's rectangle size (the screen's for a root element).
  Vec2 parentSize() const;
  // Re-apply the layout of this element and those below it (after a reparent or a change
  // of the screen size).
  void Refresh();

 private:
  Vec2 AnchorReference() const;  // in the parent's space
  void Relayout(const Vec2& anchored);
  void RefreshChildren();

  // The anchor reference point the Transform was last placed from; until the first layout
  // it is the origin, so a local position set by a builder counts as the anchored position.
  Vec2 reference_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace stackup
