#pragma once
// Capsule collider: centre, radius, height end to end (at least 2 x radius) and the axis it
// runs along (0 x, 1 y, 2 z), in the object's local frame.
#include "engine/physics/Collider.h"

namespace stackup {

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const Vec3& center, float radius, float height, int direction = 1)
      : center_(center), radius_(radius), height_(height), direction_(direction) {}

  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c) { center_ = c; ShapeChanged(); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; ShapeChanged(); }
  float height() const { return height_; }
  void SetHeight(float h) { height_ = h; ShapeChanged(); }
  int direction() const { return direction_; }
  // Values outside 0..2 mean y.
  void SetDirection(int d) { direction_ = d; ShapeChanged(); }

  ColliderGeometry geometry() const override {
    ColliderGeometry g;
    g.kind = ColliderKind::Capsule;
    g.center = center_;
    g.radius = radius_;
    g.height = height_;
    g.direction = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    return g;
  }
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<CapsuleCollider>(*this); }

 private:
  Vec3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace stackup
