#pragma once
// Touching things as a thumb does: a tap is the pointer placed on a point of the screen with
// the primary pointer button (Mouse0) down for one frame and up the next. The HUD's buttons
// and the map's tap-to-open furniture read taps this way.
#include <cstdint>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

class Camera;
class GameObject;
class PhysicsWorld;
class ScriptedInputSource;

class Interaction {
 public:
  // Tap the screen at `at` unless a tap was made less than a quarter second ago. True when
  // the tap goes down this frame.
  bool Tap(ScriptedInputSource& keys, Vec2 at, double now);
  // Tap the centre of a HUD element (its RectTransform's rectangle on the screen).
  bool TapElement(ScriptedInputSource& keys, const GameObject& element, double now);
  // Tap what the middle of the view rests on when it is a solid of `tappable` layers within
  // `reach` metres (a door in the way) and not a piece of furniture that is open already.
  // True when a tap went down.
  bool TapAhead(ScriptedInputSource& keys, PhysicsWorld* physics, const Camera& cam, std::uint32_t tappable,
                float reach, double now);

 private:
  double lastTap_ = -1e9;
};

}  // namespace stackup
