#pragma once
// Mesh collider. Convex: the hull of the mesh's vertices. Not convex: the triangles
// themselves, for scenery; on a Rigidbody the hull is used instead (with one log line).
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace stackup {

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool convex = false)
      : mesh_(std::move(mesh)), convex_(convex) {}

  const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) { mesh_ = std::move(mesh); ShapeChanged(); }
  bool convex() const { return convex_; }
  void SetConvex(bool convex) { convex_ = convex; ShapeChanged(); }

  ColliderGeometry geometry() const override {
    ColliderGeometry g;
    g.kind = ColliderKind::Mesh;
    g.mesh = mesh_;
    g.convex = convex_;
    return g;
  }
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<MeshCollider>(*this); }

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace stackup
