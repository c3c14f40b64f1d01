/*
 * Turns two view directions into the drag that closes the gap between them: both become heading
 * and elevation, the differences are capped, and each is divided by its sensitivity.
 */
#include "apps/stackup/LookAxes.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace stackup {

ViewAngles AnglesOf(const Vec3& d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {std::atan2(d.x, d.z) * mathf::kRad2Deg, std::atan2(d.y, flat) * mathf::kRad2Deg};
}

Vec2 LookDragToward(const Vec3& forward, const Vec3& direction, float sensitivityX, float sensitivityY,
                    float maxStepDegrees) {
  if (direction.SqrMagnitude() < 1e-8f) return {};
  const ViewAngles now = AnglesOf(forward), want = AnglesOf(direction);
  // Yaw takes the short way round, so 170 to -170 degrees is +20, not -340; elevation stays within
  // ±90 and needs no wrapping.
  const float yaw = std::clamp(mathf::DeltaAngle(now.yaw, want.yaw), -maxStepDegrees, maxStepDegrees);
  const float pitch = std::clamp(want.pitch - now.pitch, -maxStepDegrees, maxStepDegrees);
  return {sensitivityX > 0.0f ? yaw / sensitivityX : 0.0f, sensitivityY > 0.0f ? pitch / sensitivityY : 0.0f};
}

float AimError(const Vec3& forward, const Vec3& direction) { return Angle(forward, direction); }

}  // namespace stackup
