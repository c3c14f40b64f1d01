/*
 * Does small-vector arithmetic on three floats, held by value with no shared state. The members
 * work component by component, and the free functions build products, blends, limits, angles and
 * projections on them. Normalized, Angle and Project test for near-zero lengths before dividing
 * and return zero, while the plain division operators divide by whatever they are given.
 */
#pragma once
// Three-component vector in the world frame: x right, y up, z forward (left-handed), metres.
#include <cmath>

#include "engine/math/Mathf.h"

namespace stackup {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }

  // There is no range check: 0 gives x, 1 gives y and any other index gives z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Compares exactly, with no tolerance, so a vector holding a NaN is not even equal to itself.
  constexpr bool operator==(const Vec3& o) const = default;

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; zero for (near) zero vectors.
  Vec3 Normalized() const {
    // A NaN length fails the comparison as well, so it too yields zero.
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// In this frame right cross up is forward: (1,0,0) and (0,1,0) give (0,0,1). Swapping the
// arguments flips the sign.
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product.
constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Magnitude(); }
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * mathf::Clamp01(t); }
constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
constexpr Vec3 Min(const Vec3& a, const Vec3& b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 Max(const Vec3& a, const Vec3& b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
// Step current toward target by at most maxDistance.
inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float m = d.Magnitude();
  // The zero test matters when maxDistance is negative, since d / m would then be 0 / 0. Otherwise
  // a negative distance steps away from the target.
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
// v shortened to at most maxLength.
inline Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  // Comparing squares avoids the root for short vectors. (3,4,0) limited to 2.5 has 25 > 6.25, is
  // scaled by 0.5 and becomes (1.5,2,0).
  const float sq = v.SqrMagnitude();
  if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
  return v;
}
// Unsigned angle between two directions in degrees.
inline float Angle(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN, hence
  // the clamp.
  return std::acos(mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * mathf::kRad2Deg;
}
inline Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  const float sq = onNormal.SqrMagnitude();
  // Dividing by the squared length means onNormal need not be a unit vector: (3,4,0) on (2,0,0)
  // gives 6 / 4 = 1.5, so (3,0,0).
  return sq < 1e-15f ? Vec3::Zero() : onNormal * (Dot(v, onNormal) / sq);
}
inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - Project(v, planeNormal); }
// The normal must have unit length. (1,-1,0) against (0,1,0) has dot -1 and gives (1,1,0).
inline Vec3 Reflect(const Vec3& dir, const Vec3& normal) { return dir - 2.0f * Dot(dir, normal) * normal; }

}  // namespace stackup
