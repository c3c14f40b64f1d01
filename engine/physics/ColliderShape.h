#pragma once
// Turns a collider's geometry and its transform into the two forms the physics keeps: the
// exact world-space shape for queries and the backend shape for simulation.
#include <optional>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/bullet/BulletScene.h"
#include "engine/physics/geom/ExactShape.h"

namespace stackup {

class Transform;

struct ColliderShape {
  geom::ExactShape exact;
  bullet::ShapeDesc desc;  // in the frame of `pose`
  bullet::Pose pose;       // world pose of the shape's frame (the collider's centre)
  Vec3 scale;              // the transform's scale it was built for
  double volume = 0;
  bool hullOfMesh = false; // a non-convex mesh stands in as its hull
};

// The shape of `geometry` on transform `t`; with asHull a non-convex mesh becomes its hull.
// nullopt and a reason when nothing usable can be built (no triangles, not finite).
std::optional<ColliderShape> BuildColliderShape(const ColliderGeometry& geometry, const Transform& t, bool asHull,
                                                std::string& problem);
// Move a built shape to the transform's current pose (same scale).
void PlaceColliderShape(ColliderShape& shape, const ColliderGeometry& geometry, const Transform& t);
// The same for the exact shape alone.
void PlaceExactShape(geom::ExactShape& exact, const ColliderGeometry& geometry, const Transform& t);

}  // namespace stackup
