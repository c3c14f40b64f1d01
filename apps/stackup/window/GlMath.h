#pragma once
// Column-major 4x4 matrices for the renderer, in the game's left-handed frame (x right,
// y up, z forward): the projection maps what lies in front of the camera (+z) into GL's
// clip space.
#include <array>
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup::gl {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& b) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(i, k) * b.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }
  Vec3 TransformPoint(const Vec3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  // x, y, z in clip space divided by w; w itself in `w`.
  Vec3 Project(const Vec3& p, float& w) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{};
  }

  static Mat4 Translation(const Vec3& t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static Mat4 Scaling(const Vec3& s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  static Mat4 Rotation(const Quat& q) {
    Mat4 r;
    const Vec3 cols[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    for (int c = 0; c < 3; ++c) {
      r.at(0, c) = cols[c].x;
      r.at(1, c) = cols[c].y;
      r.at(2, c) = cols[c].z;
    }
    return r;
  }
  // Translation, rotation and scale in that order of application reversed (T * R * S).
  static Mat4 Pose(const Vec3& t, const Quat& q, const Vec3& s) { return Translation(t) * Rotation(q) * Scaling(s); }
  // The normal matrix of a rotation-and-scale `model` (its inverse transpose): each axis
  // divided by its squared length, no translation.
  static Mat4 NormalFor(const Mat4& model) {
    Mat4 n = model;
    for (int col = 0; col < 3; ++col) {
      const float l2 = model.at(0, col) * model.at(0, col) + model.at(1, col) * model.at(1, col) +
                       model.at(2, col) * model.at(2, col);
      for (int row = 0; row < 3; ++row) n.at(row, col) = l2 > 0 ? model.at(row, col) / l2 : 0;
      n.at(col, 3) = 0;
    }
    return n;
  }
  // World -> camera space for a camera at `eye` turned by `q` (forward = +z).
  static Mat4 View(const Vec3& eye, const Quat& q) {
    Mat4 r;
    const Vec3 right = q * Vec3::Right(), up = q * Vec3::Up(), fwd = q * Vec3::Forward();
    const Vec3 rows[3] = {right, up, fwd};
    for (int i = 0; i < 3; ++i) {
      r.at(i, 0) = rows[i].x;
      r.at(i, 1) = rows[i].y;
      r.at(i, 2) = rows[i].z;
      r.at(i, 3) = -(rows[i].x * eye.x + rows[i].y * eye.y + rows[i].z * eye.z);
    }
    return r;
  }
  // Left-handed perspective: camera-space +z in front; depth -1 at `near`, +1 at `far`.
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    const float f = 1.0f / std::tan(fovYDeg * 0.5f * 3.14159265f / 180.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
  }
};

}  // namespace stackup::gl
