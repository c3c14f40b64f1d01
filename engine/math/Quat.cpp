/*
 * Builds rotations from angles, axes and directions, blends between them, and reads angles back.
 * Callers pass and receive degrees; the code works in half angles in radians. Matrix-built and
 * blended results pass through Normalized, which turns a degenerate quaternion into the identity.
 */
#include "engine/math/Quat.h"

#include <cmath>

namespace stackup {
namespace {

struct Mat3 {
  float m[3][3];
};

// Each branch divides by s, four times the size of one component, so the choice keeps that
// component away from zero. A positive trace means |w| is above 0.5; otherwise the largest
// diagonal entry picks x, y or z. A half turn about X has diagonal 1, -1, -1, giving s = 4, x = 1
// and w = 0.
Quat FromMatrix(const Mat3& a) {
  const float tr = a.m[0][0] + a.m[1][1] + a.m[2][2];
  Quat q;
  if (tr > 0.0f) {
    const float s = std::sqrt(tr + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (a.m[2][1] - a.m[1][2]) / s;
    q.y = (a.m[0][2] - a.m[2][0]) / s;
    q.z = (a.m[1][0] - a.m[0][1]) / s;
  } else if (a.m[0][0] > a.m[1][1] && a.m[0][0] > a.m[2][2]) {
    const float s = std::sqrt(1.0f + a.m[0][0] - a.m[1][1] - a.m[2][2]) * 2.0f;
    q.w = (a.m[2][1] - a.m[1][2]) / s;
    q.x = 0.25f * s;
    q.y = (a.m[0][1] + a.m[1][0]) / s;
    q.z = (a.m[0][2] + a.m[2][0]) / s;
  } else if (a.m[1][1] > a.m[2][2]) {
    const float s = std::sqrt(1.0f + a.m[1][1] - a.m[0][0] - a.m[2][2]) * 2.0f;
    q.w = (a.m[0][2] - a.m[2][0]) / s;
    q.x = (a.m[0][1] + a.m[1][0]) / s;
    q.y = 0.25f * s;
    q.z = (a.m[1][2] + a.m[2][1]) / s;
  } else {
    const float s = std::sqrt(1.0f + a.m[2][2] - a.m[0][0] - a.m[1][1]) * 2.0f;
    q.w = (a.m[1][0] - a.m[0][1]) / s;
    q.x = (a.m[0][2] + a.m[2][0]) / s;
    q.y = (a.m[1][2] + a.m[2][1]) / s;
    q.z = 0.25f * s;
  }
  return q.Normalized();
}

float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod can round a tiny negative up to exactly 360.
  return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Quat Quat::AngleAxis(float angleDeg, const Vec3& axis) {
  const Vec3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  const float half = angleDeg * mathf::kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // q = qy * qx * qz: z is applied first, then x, then y.
  const float hx = xDeg * mathf::kDeg2Rad * 0.5f, hy = yDeg * mathf::kDeg2Rad * 0.5f,
              hz = zDeg * mathf::kDeg2Rad * 0.5f;
  const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vec3 Quat::EulerAngles() const {
  const Quat q = Normalized();
  const float m12 = 2.0f * (q.y * q.z - q.x * q.w);
  // Rounding can push the sine just past 1, where asin gives NaN.
  const float sx = mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) < 0.999999f) {
    ex = std::asin(sx);
    const float m02 = 2.0f * (q.x * q.z + q.y * q.w);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.z * q.w);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: roll folds into yaw.
    ex = sx > 0 ? mathf::kPi / 2 : -mathf::kPi / 2;
    const float m20 = 2.0f * (q.x * q.z - q.y * q.w);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    // Only the combined turn can be recovered here: x 90, y 30, z 10 reads back as y 20, z 0.
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {Wrap360(ex * mathf::kRad2Deg), Wrap360(ey * mathf::kRad2Deg), Wrap360(ez * mathf::kRad2Deg)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Up and forward are parallel: pick any perpendicular right.
    r = Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f);
  }
  r = r.Normalized();
  // Recomputed from f and r, so the axes are perpendicular even when up is tilted toward forward.
  const Vec3 u = Cross(f, r);
  Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
  return FromMatrix(m);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = from.Normalized(), b = to.Normalized();
  const float d = stackup::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  // For opposite directions the cross product and 1 + d both vanish, so a half turn about a
  // perpendicular axis is used; Up steps in when a lies along Right.
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vec3 c = Cross(a, b);
  // The cross product with 1 + d is the half-angle form before scaling: for a right angle d is 0,
  // and w becomes 1/sqrt(2), the cosine of 45 degrees.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float cosTheta = a.Dot(b);
  // Negating b keeps its rotation but makes the blend take the shorter way.
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // Here sin(theta) is too near zero to divide by accurately; a straight blend is close enough
  // over so small an arc.
  if (cosTheta > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .Normalized();
  }
  const float theta = std::acos(mathf::Clamp(cosTheta, -1.0f, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, mathf::Clamp01(t)); }

Quat Quat::Lerp(const Quat& a, const Quat& b, float t) {
  t = mathf::Clamp01(t);
  const float sign = a.Dot(b) < 0.0f ? -1.0f : 1.0f;
  return Quat{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
              a.w + (sign * b.w - a.w) * t}
      .Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // The absolute value makes q and -q compare as the same rotation, and the d >= 1 test keeps
  // rounding from sending acos out of range.
  const float d = std::fabs(a.Normalized().Dot(b.Normalized()));
  return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * mathf::kRad2Deg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // At 90 degrees apart with a step of 30, t is 1/3; the cap at 1 prevents overshoot.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::Normalized() const {
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f || !std::isfinite(n)) return Identity();
  return {x / n, y / n, z / n, w / n};
}

// Dividing by the squared length covers non-unit input too: (0, 0, 0, 2) gives w = 0.5.
Quat Quat::Inverse() const {
  const float n = x * x + y * y + z * z + w * w;
  if (n < 1e-20f) return Identity();
  return {-x / n, -y / n, -z / n, w / n};
}

bool Quat::IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

// With w scaled to 1, x is the tangent of half the X angle. A 60 degree turn about X with a
// maximum of 45 goes from tan(30), 0.577, to tan(22.5), 0.414. The result keeps w at 1 rather than
// unit length.
Quat ClampRotationAroundXAxis(Quat q, float minDeg, float maxDeg) {
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1.0f;
  float angle = 2.0f * mathf::kRad2Deg * std::atan(q.x);
  angle = mathf::Clamp(angle, minDeg, maxDeg);
  q.x = std::tan(0.5f * mathf::kDeg2Rad * angle);
  return q;
}

}  // namespace stackup
