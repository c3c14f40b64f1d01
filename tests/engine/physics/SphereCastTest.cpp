/*
 * Sweeps spheres against box, sphere, capsule, hull and triangle mesh colliders and compares the
 * hits with values worked out by hand. Each table row names a builder and gives its cast and
 * expected hit in the shape's own space; the parameterized test builds the shape at one shared
 * tilted pose, carries the row into world space and casts. A separate test covers the order and
 * layer filtering of casts that return several hits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace stackup::test {
namespace {

// Far from the origin and turned about all three axes, so a cast that ignored the collider's
// position or rotation would miss the expected values.
const Vec3 kAt{-250, 7, 180};
const Quat kRot = Quat::Euler(15, -35, 10);

struct SweepCase {
  const char* name;
  // Stored as a function because the rows are created before any fixture exists; the test calls it
  // with its own world.
  std::function<Collider&(PhysicsTest&)> build;  // a shape at (kAt, kRot)
  Vec3 origin, dir;  // local to the shape
  float radius;
  bool hit;
  // Local like the origin. Rows with hit false leave these and the distance empty, as the test
  // returns before reading them.
  Vec3 point, normal;
  float distance;
};

GameObject& Place(PhysicsTest& t, const char* name) {
  GameObject& go = t.world.CreateObject(name);
  go.transform().SetPositionAndRotation(kAt, kRot);
  return go;
}
Collider& Cube(PhysicsTest& t) { return Place(t, "box").AddComponent<BoxCollider>(Vec3{}, Vec3{2, 2, 2}); }
Collider& Ball(PhysicsTest& t) { return Place(t, "sphere").AddComponent<SphereCollider>(Vec3{}, 1.0f); }
Collider& Pill(PhysicsTest& t) { return Place(t, "capsule").AddComponent<CapsuleCollider>(Vec3{}, 0.5f, 3.0f, 1); }
// The scale of 2 puts the faces at -1 and 1, matching Cube, so hull and mesh rows can expect the
// box's numbers.
Collider& MeshCube(PhysicsTest& t, bool convex) {
  GameObject& go = Place(t, convex ? "hull" : "mesh");
  go.transform().SetLocalScale({2, 2, 2});
  return go.AddComponent<MeshCollider>(CubeMesh(), convex);
}
Collider& Hull(PhysicsTest& t) { return MeshCube(t, true); }
Collider& Mesh(PhysicsTest& t) { return MeshCube(t, false); }

// The centre stops where 0.3² + 0.3² + x² = 0.5², so x = sqrt(0.25 - 0.18), about 0.265 before the
// face.
const float kCorner = std::sqrt(0.07f);  // a 0.5 sphere 0.3 off two faces meets the corner here

class SphereCasts : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SphereCasts, TravelContactPointAndNormalAreExact) {
  const SweepCase& c = GetParam();
  Collider& col = c.build(*this);
  // Only the origin gets kAt added; the direction is just rotated. Rotation keeps lengths, so the
  // distance needs no conversion.
  auto hit = physics.SphereCast(kAt + kRot * c.origin, c.radius, kRot * c.dir, 50);
  ASSERT_EQ(hit.has_value(), c.hit);
  if (!c.hit) return;
  EXPECT_EQ(hit->collider, &col);
  EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  EXPECT_LT(Distance(hit->point, kAt + kRot * c.point), 1e-4f);
  EXPECT_LT(Distance(hit->normal, kRot * c.normal), 1e-4f);
}

// BoxEdge: the centre passes 0.3 above the top, so the 0.5 sphere meets the edge 0.4 before it,
// after 5 - 1 - 0.4 = 3.6. A sphere that already overlaps the shape at its start reports no hit.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SphereCasts,
    ::testing::Values(
        SweepCase{"BoxFace", Cube, {-5, 0.3f, 0.2f}, {1, 0, 0}, 0.5f, true, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 3.5f},
        SweepCase{"BoxEdge", Cube, {-5, 1.3f, 0}, {1, 0, 0}, 0.5f, true, {-1, 1, 0}, {-0.8f, 0.6f, 0}, 3.6f},
        SweepCase{"BoxCorner", Cube, {-5, 1.3f, 1.3f}, {1, 0, 0}, 0.5f, true, {-1, 1, 1},
                  Vec3{-kCorner, 0.3f, 0.3f} / 0.5f, 4 - kCorner},
        SweepCase{"BoxPassesOver", Cube, {-5, 1.51f, 0}, {1, 0, 0}, 0.5f, false, {}, {}, 0},
        SweepCase{"BoxStartsTouching", Cube, {-1.2f, 0, 0}, {1, 0, 0}, 0.5f, false, {}, {}, 0},
        SweepCase{"BoxZeroRadiusIsARay", Cube, {-5, 0.3f, 0.2f}, {1, 0, 0}, 0, true, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 4},
        SweepCase{"Sphere", Ball, {-5, 0.9f, 0}, {1, 0, 0}, 0.5f, true, {-0.8f, 0.6f, 0}, {-0.8f, 0.6f, 0}, 3.8f},
        SweepCase{"SphereStartsTouching", Ball, {-1.4f, 0, 0}, {1, 0, 0}, 0.5f, false, {}, {}, 0},
        SweepCase{"CapsuleSide", Pill, {-5, 0.4f, 0}, {1, 0, 0}, 0.5f, true, {-0.5f, 0.4f, 0}, {-1, 0, 0}, 4},
        SweepCase{"CapsuleEnd", Pill, {0, 6, 0}, {0, -1, 0}, 0.25f, true, {0, 1.5f, 0}, {0, 1, 0}, 4.25f},
        SweepCase{"HullFace", Hull, {-5, 0.3f, 0.2f}, {1, 0, 0}, 0.5f, true, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 3.5f},
        SweepCase{"HullEdge", Hull, {-5, 1.3f, 0}, {1, 0, 0}, 0.5f, true, {-1, 1, 0}, {-0.8f, 0.6f, 0}, 3.6f},
        SweepCase{"MeshFace", Mesh, {-5, 0.3f, 0.2f}, {1, 0, 0}, 0.5f, true, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 3.5f},
        SweepCase{"MeshEdge", Mesh, {-5, 1.3f, 0}, {1, 0, 0}, 0.5f, true, {-1, 1, 0}, {-0.8f, 0.6f, 0}, 3.6f},
        SweepCase{"MeshStartsTouching", Mesh, {-1.3f, 0, 0}, {1, 0, 0}, 0.5f, false, {}, {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Creation order differs from distance order, so the result must be sorted.
TEST_F(PhysicsTest, SphereCastAllListsEveryColliderMetNearestFirst) {
  Box("far", {0, 0, 10}, {1, 1, 1});
  Sphere("near", {0.6f, 0, 4}, 0.3f);  // beside the path of a ray, inside that of the sphere
  Box("blocked", {0, 0, 6}, {1, 1, 1}, {}, 9);
  auto hits = physics.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "near");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "blocked");
  EXPECT_EQ(hits[2].collider->gameObject().name(), "far");
  // The ray ends at z = 5, short of the "blocked" box, whose front face is at 5.5.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 5).has_value());
  // Clearing bit 9 drops "blocked", leaving two hits.
  EXPECT_EQ(physics.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20, ~(1u << 9)).size(), 2u);
  EXPECT_EQ(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20)->collider->gameObject().name(), "near");
}

}  // namespace
}  // namespace stackup::test
