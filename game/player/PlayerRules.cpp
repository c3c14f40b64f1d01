/*
 * Pure functions that turn one frame's state into speeds, forces, heights and damage for the local
 * player; the only state is the footstep timer, which the caller owns and passes in by reference.
 */
#include "game/player/PlayerRules.h"

#include "engine/math/Mathf.h"

namespace stackup {

// With a default of 6, adrenaline gives 7.8, aiming with it 2, and being slowed while aiming 3,
// because the later rules start again from the default.
float PlayerSpeed(float defaultSpeed, const SpeedConditions& c) {
  float speed = defaultSpeed;
  if (c.adrenaline) speed *= 1.3f;
  if (c.aiming) speed = defaultSpeed / 3.0f;
  if (c.slowed) speed = defaultSpeed * 0.5f;
  if (c.downed) speed = defaultSpeed * 0.5f;
  return speed;
}

// Standing still refills the timer, so the first step after a stop comes a full interval later:
// 0.5 s, or 1 s when aiming.
bool FootstepStep(float& stepTimer, float dt, const FootstepConditions& c) {
  if (c.bodySpeed > 0.5f && c.groundedOrRopeWalking && !c.isAction) {
    stepTimer -= dt;
    if (stepTimer >= 0.0f) return false;  // still running down
    stepTimer = FootstepInterval(c.aiming);
    return true;
  }
  stepTimer = FootstepInterval(c.aiming);
  return false;
}

// 350 degrees becomes -10 and gives about 0.44; 90 degrees gives 1.
float ChestLook(float pitchDeg) {
  const float p = pitchDeg > 200.0f ? pitchDeg - 360.0f : pitchDeg;
  return p / 180.0f + 0.5f;
}

float LeanTarget(bool leanLeft, bool leanRight, bool onRappel) {
  if (onRappel) return 0.0f;
  if (leanLeft) return -1.0f;
  if (leanRight) return 1.0f;
  return 0.0f;
}

int FallDamage(float fallSeconds) { return fallSeconds > 0.8f ? static_cast<int>(fallSeconds * 70.0f) : 0; }

Vec3 ClampMoveInput(float horizontal, float vertical) { return ClampMagnitude(Vec3{horizontal, 0, vertical}, 1.0f); }

Vec3 WalkingForce(const Vec3& forward, const Vec3& right, const Vec3& clampedInput, bool onStair, float speed,
                  float dt) {
  const float k = onStair ? 2.0f : 1.0f;
  return (forward * (clampedInput.z * k) + right * clampedInput.x) * (speed * dt * 40.0f);
}

float PlayerDrag(bool grounded, bool onRappel, bool ropeWallAhead, float dragGround, float dragAir) {
  float drag = grounded ? dragGround : dragAir;
  if (onRappel) drag = ropeWallAhead ? 2.0f : 0.2f;
  return drag;
}

float CapsuleHeight(float current, float dt, bool shrunk) {
  if (shrunk) return 0.5f;
  return mathf::Clamp(current + 5.0f * dt, 0.0f, 2.0f);
}

float ShakeDistance(float distance, float radius) {
  // Overlap queries only find colliders within the radius, so the upper bound only trims rounding.
  if (distance < 1.0f) return 1.0f;
  if (distance > radius) return radius;
  return distance;
}

}  // namespace stackup
