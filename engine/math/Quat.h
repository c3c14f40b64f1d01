#pragma once
// Rotation quaternion. Euler angles are degrees applied z, then x, then y; a positive x
// angle pitches the view down. `a * b` applies b in a's frame.
#include "engine/math/Vec3.h"

namespace stackup {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }

  // Rotation from Euler angles in degrees (z, then x, then y).
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation of angleDeg about axis (normalised here; a zero axis gives identity).
  static Quat AngleAxis(float angleDeg, const Vec3& axis);
  // Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
  // A zero forward gives identity.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
  // Shortest rotation turning direction `from` onto `to`.
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
  // Spherical blend, t clamped to [0, 1], along the shorter arc.
  static Quat Slerp(const Quat& a, const Quat& b, float t);
  static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
  // Normalised linear blend, t clamped to [0, 1], along the shorter arc.
  static Quat Lerp(const Quat& a, const Quat& b, float t);
  // Step from `from` toward `to` by at most maxDegrees.
  static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
  // Angle in degrees between two rotations.
  static float Angle(const Quat& a, const Quat& b);

  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
  Quat Normalized() const;
  // Inverse rotation (conjugate over squared norm).
  Quat Inverse() const;
  constexpr float Dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
  bool IsFinite() const;

  constexpr Quat operator*(const Quat& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotate a vector.
  constexpr Vec3 operator*(const Vec3& v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = 2.0f * Cross(u, v);
    return v + w * t + Cross(u, t);
  }
  constexpr bool operator==(const Quat& o) const = default;
};

// Clamp the pitch (x angle) of a rotation that has only pitch, in the look controller's way:
// divide by w, take 2·atan(x), clamp to [minDeg, maxDeg], write back tan(angle/2). The result
// has w = 1 and is not normalised; normalise before using it as a rotation.
Quat ClampRotationAroundXAxis(Quat q, float minDeg, float maxDeg);

}  // namespace stackup
