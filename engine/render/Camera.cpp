/*
 * Maps points between world, viewport and screen space for a perspective camera and builds picking
 * rays. Viewport coordinates run from 0 to 1 across pixelRect(), and z carries the depth along the
 * view axis unchanged through each step. The screen conversions go through the viewport ones, so
 * they share one projection. Nothing is cached: the pixel rectangle and aspect are worked out
 * again from the current screen size on each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace stackup {

namespace {
constexpr float kMinDepth = 1e-6f;  // keeps points on the camera plane finite
}

void Camera::OnEnable() {
  if (RenderSystem* r = world().Get<RenderSystem>()) r->AddCamera(*this);
}

void Camera::OnDisable() {
  if (RenderSystem* r = world().Get<RenderSystem>()) r->RemoveCamera(*this);
}

// Clamps both edges rather than the size, so a rect hanging off the screen is cut: x -0.25 with
// width 1 covers 0 to 0.75, or 750 of 1000 pixels.
Rect Camera::pixelRect() const {
  const RenderSystem* r = world().Get<RenderSystem>();
  const float w = static_cast<float>(r ? r->screenWidth() : RenderSystem::kDefaultWidth);
  const float h = static_cast<float>(r ? r->screenHeight() : RenderSystem::kDefaultHeight);
  const float x0 = mathf::Clamp01(rect.x), y0 = mathf::Clamp01(rect.y);
  const float x1 = mathf::Clamp01(rect.x + rect.width), y1 = mathf::Clamp01(rect.y + rect.height);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  const Rect p = pixelRect();
  return p.height > 0.0f ? p.width / p.height : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = transform();
  const Vec3 c = t.rotation().Inverse() * (world - t.position());
  const float tanHalf = std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad);
  float z = c.z;
  // The sign is kept so points just behind the camera stay mirrored like others behind it; the
  // returned z is the unclamped depth.
  if (std::fabs(z) < kMinDepth) z = z < 0.0f ? -kMinDepth : kMinDepth;
  return {0.5f + c.x / (2.0f * z * tanHalf * aspect()), 0.5f + c.y / (2.0f * z * tanHalf), c.z};
}

Vec3 Camera::InView(float x, float y, float depth, float tanHalf, float aspect) {
  return {(x - 0.5f) * 2.0f * tanHalf * aspect * depth, (y - 0.5f) * 2.0f * tanHalf * depth, depth};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const Transform& t = transform();
  const float tanHalf = std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad);
  return t.position() + t.rotation() * InView(v.x, v.y, v.z, tanHalf, aspect());
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  const Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  const Rect p = pixelRect();
  return {p.width > 0.0f ? (s.x - p.x) / p.width : 0.0f, p.height > 0.0f ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// v.z is ignored, and the ray starts on the near plane, so distances along it are not measured
// from the camera's position.
Ray Camera::ViewportPointToRay(const Vec3& v) const {
  // ViewportToWorldPoint at depth 1 and at the near plane, with the view's tangent and aspect
  // worked out once (a gun asks for a ray every shot).
  const Transform& t = transform();
  const float tanHalf = std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad), a = aspect();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  // Adding and then subtracting position rounds in float; cancelling the pair could change the
  // direction's last bits.
  const Vec3 dir = (position + rotation * InView(v.x, v.y, 1.0f, tanHalf, a) - position).Normalized();
  return {position + rotation * InView(v.x, v.y, nearClipPlane, tanHalf, a), dir};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace stackup
