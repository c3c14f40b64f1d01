#pragma once
// The headless run's minimal autopilot. Until the mission starts it pushes the movement
// stick ("Horizontal"/"Vertical") toward the centre of the start zone, as seen from where the
// player faces; from the start on it lets go, so the player stands through the intro and
// wherever the controller places it. It never looks, fires or uses gadgets.
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

class ScriptedInputSource;
class World;

class Autopilot {
 public:
  explicit Autopilot(ScriptedInputSource& keys) : keys_(keys) {}

  // Set the stick for the next frame from the World as the last frame left it.
  void BeforeFrame(World& world);

  // Game time at which the mission started, or negative while it has not.
  double startedAt() const { return startedAt_; }

 private:
  ScriptedInputSource& keys_;
  double startedAt_ = -1.0;
};

// The stick (x "Horizontal", y "Vertical", length at most 1) that walks a body facing
// `forward`/`right` from `from` toward `to` on the ground plane; zero when already there.
Vec2 StickToward(const Vec3& from, const Vec3& to, const Vec3& forward, const Vec3& right);

}  // namespace stackup
