#pragma once
// The touch kit's movement stick: a finger (or the pointer) put down on it and dragged reads
// as the "Horizontal"/"Vertical" axes, -1..1 each, measured from the stick's centre; lifted,
// both read 0. Near the centre is a dead zone, so a resting thumb does not creep; from its
// edge the deflection grows linearly to full at the radius and stays full beyond it. The
// window layer grabs, drags and lets go; positions are screen pixels from the bottom-left
// (the UI's layout space).
#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

namespace stackup {

class TouchStick : public Behaviour<TouchStick> {
 public:
  // Share of the radius around the centre that reads 0.
  float deadZone = 0.2f;

  // The stick's centre on the screen: the centre of its RectTransform (the object's position
  // without one).
  Vec2 centre() const;
  // Half the smaller side of its rectangle, times the object's scale.
  float radius() const;
  // Take hold when `at` is on the stick's rectangle (scaled) and the stick is active and
  // enabled; true when it took hold. A held stick follows `at` at once.
  bool Grab(const Vec2& at);
  // Follow the holding finger to `at` (ignored while not held).
  void Drag(const Vec2& at);
  // The finger lifted: the axes read 0 again.
  void Release();
  bool held() const { return held_; }
  // x "Horizontal", y "Vertical"; (0, 0) while not held.
  Vec2 axes() const;
  // Where the knob is drawn, from the centre: the finger's offset cut off at the radius.
  Vec2 knob() const;

  // The axes for a finger `offset` from the centre of a stick of `radius` with `deadZone`:
  // 0 up to the dead zone's edge (inclusive), then along the offset's direction with length
  // (distance - dead zone) / (radius - dead zone), at most 1.
  static Vec2 Deflection(const Vec2& offset, float radius, float deadZone);

 private:
  bool held_ = false;
  Vec2 finger_{0, 0};  // screen position of the holding finger
};

}  // namespace stackup
