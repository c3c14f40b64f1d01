#pragma once
// Box collider: centre and size in the object's local frame.
#include "engine/physics/Collider.h"

namespace stackup {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const Vec3& center, const Vec3& size) : center_(center), size_(size) {}

  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c) { center_ = c; ShapeChanged(); }
  const Vec3& size() const { return size_; }
  // Negative sizes are taken as positive.
  void SetSize(const Vec3& s) { size_ = s; ShapeChanged(); }

  ColliderGeometry geometry() const override {
    ColliderGeometry g;
    g.kind = ColliderKind::Box;
    g.center = center_;
    g.size = size_;
    return g;
  }
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<BoxCollider>(*this); }

 private:
  Vec3 center_;
  Vec3 size_{1, 1, 1};
};

}  // namespace stackup
