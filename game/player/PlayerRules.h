#pragma once
// The small numeric rules of the local player's frame, kept apart from the components so the
// numbers that shape the feel of the game can be checked on their own.
#include "engine/math/Vec3.h"

namespace stackup {

struct SpeedConditions {
  bool adrenaline = false;  // the adrenaline speed effect runs
  bool aiming = false;      // the gun script is enabled and aiming
  bool slowed = false;
  bool downed = false;
};

// Movement speed for this frame from the walking speed; later rules override earlier ones.
float PlayerSpeed(float defaultSpeed, const SpeedConditions& c);

// Seconds between footsteps: slower steps while aiming.
constexpr float FootstepInterval(bool aiming) { return aiming ? 1.0f : 0.5f; }

struct FootstepConditions {
  float bodySpeed = 0;        // m/s
  bool groundedOrRopeWalking = false;
  bool isAction = false;
  bool aiming = false;
};

// Runs the footstep timer one frame; true when a step sounds now. The caller skips it while down.
bool FootstepStep(float& stepTimer, float dt, const FootstepConditions& c);

// Avatar "chestLook" from the camera pivot's pitch in degrees (0..360, positive looks down):
// 0.5 level, toward 1 looking down, toward 0 looking up.
float ChestLook(float pitchDeg);

// Avatar "lean" target: -1 leaning left, +1 leaning right (not while on the rope), else 0.
float LeanTarget(bool leanLeft, bool leanRight, bool onRappel);

// Damage of a landing after `fallSeconds` of free fall: none up to 0.8 s, then 70 per second.
int FallDamage(float fallSeconds);

// Movement stick as a horizontal vector (x sideways, z forward) no longer than 1.
Vec3 ClampMoveInput(float horizontal, float vertical);

// Walking force of one frame along the body's axes; the forward push doubles on stairs.
Vec3 WalkingForce(const Vec3& forward, const Vec3& right, const Vec3& clampedInput, bool onStair, float speed,
                  float dt);

// Linear drag of the body: ground or air, or the rope's own (stiff against a wall, light hanging free).
float PlayerDrag(bool grounded, bool onRappel, bool ropeWallAhead, float dragGround, float dragAir);

// Capsule height after one frame: grows back at 5 per second up to 2; 0.5 while vaulting or on the rope.
float CapsuleHeight(float current, float dt, bool shrunk);

// Distance used to weaken an area effect: clamped to 1..radius, so anything within 1 m gets it whole.
float ShakeDistance(float distance, float radius);

}  // namespace stackup
