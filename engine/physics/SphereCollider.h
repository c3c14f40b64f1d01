#pragma once
// Sphere collider: centre and radius in the object's local frame (the largest scale axis
// scales the radius).
#include "engine/physics/Collider.h"

namespace stackup {

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const Vec3& center, float radius) : center_(center), radius_(radius) {}

  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c) { center_ = c; ShapeChanged(); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; ShapeChanged(); }

  ColliderGeometry geometry() const override {
    ColliderGeometry g;
    g.kind = ColliderKind::Sphere;
    g.center = center_;
    g.radius = radius_;
    return g;
  }
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<SphereCollider>(*this); }

 private:
  Vec3 center_;
  float radius_ = 0.5f;
};

}  // namespace stackup
