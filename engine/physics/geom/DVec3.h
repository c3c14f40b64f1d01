#pragma once
// Double-precision vector and rotation matrix for the exact shape tests. Queries work in
// double so hit points stay within 1e-4 m anywhere on a map.
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup::geom {

struct DVec3 {
  double x = 0, y = 0, z = 0;

  constexpr DVec3() = default;
  constexpr DVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit constexpr DVec3(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}

  constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr DVec3 operator+(const DVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr DVec3 operator-(const DVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr DVec3 operator-() const { return {-x, -y, -z}; }
  constexpr DVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr DVec3 operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr DVec3& operator+=(const DVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr DVec3& operator-=(const DVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }

  constexpr double SqrLength() const { return x * x + y * y + z * z; }
  double Length() const { return std::sqrt(SqrLength()); }
  // Unit vector; the zero vector stays zero.
  DVec3 Normalized() const {
    const double l = Length();
    return l > 0 ? *this / l : DVec3{};
  }
  Vec3 ToVec3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

constexpr DVec3 operator*(double s, const DVec3& v) { return v * s; }
constexpr double Dot(const DVec3& a, const DVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr DVec3 Cross(const DVec3& a, const DVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr DVec3 Mul(const DVec3& a, const DVec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr DVec3 Min(const DVec3& a, const DVec3& b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr DVec3 Max(const DVec3& a, const DVec3& b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
constexpr DVec3 Abs(const DVec3& a) { return {a.x < 0 ? -a.x : a.x, a.y < 0 ? -a.y : a.y, a.z < 0 ? -a.z : a.z}; }

// Rotation matrix; column i is the world direction of local axis i.
struct DMat3 {
  DVec3 c[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  static DMat3 FromQuat(const Quat& q) {
    // Normalise in double so a float quaternion's rounding does not shear the frame.
    double x = q.x, y = q.y, z = q.z, w = q.w;
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0) { x /= n; y /= n; z /= n; w /= n; } else { w = 1; }
    DMat3 m;
    m.c[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)};
    m.c[1] = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)};
    m.c[2] = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)};
    return m;
  }
  // Local -> world direction.
  DVec3 operator*(const DVec3& v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
  // World -> local direction.
  DVec3 TransposeMul(const DVec3& v) const { return {Dot(c[0], v), Dot(c[1], v), Dot(c[2], v)}; }
};

}  // namespace stackup::geom
