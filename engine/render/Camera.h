#pragma once
// A perspective view from its object (looking along the object's forward, up its up) into
// a viewport of the screen. The conversions are real projection maths, left-handed, y up:
// viewport (0, 0) is the bottom-left of the camera's rectangle and (1, 1) the top-right;
// screen points are pixels from the bottom-left of the screen; the z of a viewport or
// screen point is the distance in front of the camera along its forward axis (negative
// behind). The object's scale is ignored.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

namespace stackup {

class Camera : public Behaviour<Camera> {
 public:
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // metres
  float farClipPlane = 1000.0f;  // metres
  float depth = 0.0f;            // draw order: higher draws later, on top
  Rect rect{0, 0, 1, 1};         // viewport in screen fractions

  void OnEnable() override;
  void OnDisable() override;

  // The viewport in pixels of the World's screen (RenderSystem; 1920 × 1080 without one).
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the viewport in pixels.
  float aspect() const;

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  // Ray from the near plane through the viewport point (z ignored), direction normalised.
  Ray ViewportPointToRay(const Vec3& viewport) const;
  Ray ScreenPointToRay(const Vec3& screen) const;

 private:
  friend class RenderSystem;
  // Where viewport point (x, y) at `depth` lies in the camera's own frame, given the tangent of
  // half the field of view and the aspect (worked out once by callers that need several).
  static Vec3 InView(float x, float y, float depth, float tanHalf, float aspect);
  std::size_t systemIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace stackup
