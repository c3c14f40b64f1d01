#pragma once
// Turning the view as a thumb on the look pad does: the "Mouse X" / "Mouse Y" drag that turns
// a view looking along `forward` toward a point. The body turns about the up axis by
// Mouse X × x-sensitivity degrees and the camera pitches up by Mouse Y × y-sensitivity.
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

// Heading (degrees, 0 along +z, positive toward +x) and elevation (degrees, positive up) of
// a direction.
struct ViewAngles {
  float yaw = 0.0f;
  float pitch = 0.0f;
};
ViewAngles AnglesOf(const Vec3& direction);

// The drag of one frame (x "Mouse X", y "Mouse Y") that turns `forward` toward `direction`,
// each angle by at most `maxStepDegrees`. A sensitivity at or below zero gives no drag on
// its axis (the pad does nothing then).
Vec2 LookDragToward(const Vec3& forward, const Vec3& direction, float sensitivityX, float sensitivityY,
                    float maxStepDegrees);

// Angle in degrees between where the view looks and `direction`.
float AimError(const Vec3& forward, const Vec3& direction);

}  // namespace stackup
