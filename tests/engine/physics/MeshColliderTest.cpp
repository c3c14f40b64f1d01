/*
 * Checks how triangle meshes collide: as they are on scenery, as a convex hull on a body,
 * one-sided, mirrored by a negative scale, and left out when no usable triangle remains. Most
 * checks shoot a ray at a known spot and compare where it lands.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace stackup::test {
namespace {

// A unit cube whose top is pushed in to a point at its centre: not convex.
std::shared_ptr<const CollisionMesh> DentedBox() {
  auto m = std::make_shared<CollisionMesh>();
  // The bits of i pick the signs of x, y and z: i = 5 is binary 101 and gives (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i) m->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  m->vertices.push_back({0, 0, 0});  // 8: the bottom of the dent
  // Swaps the last two corners when the triangle's normal points against out, so the tables below
  // need not care about winding.
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& out) {
    const Vec3 n = Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
    if (Dot(n, out) >= 0) m->indices.insert(m->indices.end(), {a, b, c});
    else m->indices.insert(m->indices.end(), {a, c, b});
  };
  const std::uint32_t sides[5][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const Vec3 outs[5] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int f = 0; f < 5; ++f) {
    add(sides[f][0], sides[f][1], sides[f][2], outs[f]);
    add(sides[f][0], sides[f][2], sides[f][3], outs[f]);
  }
  const std::uint32_t top[4] = {2, 3, 7, 6};
  // Joins each edge of the top to the dent's lowest point; the modulo closes the ring, so e = 3
  // uses corners 6 and 2.
  for (int e = 0; e < 4; ++e) add(top[e], top[(e + 1) % 4], 8, {0, 1, 0});
  return m;
}

TEST_F(PhysicsTest, SceneryMeshesKeepTheirShapeAndBodiesGetTheHull) {
  GameObject& scenery = Object("scenery", {0, 0, 0});
  scenery.AddComponent<MeshCollider>(DentedBox());
  GameObject& crate = Object("crate", {5, 0, 0});
  crate.AddComponent<MeshCollider>(DentedBox());
  // Adding the body is what turns this mesh into its hull, and the log line is expected at once,
  // before any step.
  crate.AddComponent<Rigidbody>().SetUseGravity(false);
  EXPECT_EQ(world.log().Count("collides as its convex hull"), 1u);
  auto inDent = physics.Raycast({0, 2, 0}, {0, -1, 0}, 5);
  ASSERT_TRUE(inDent.has_value());
  EXPECT_NEAR(inDent->point.y, 0.0f, 1e-5f);  // down to the bottom of the dent
  auto onHull = physics.Raycast({5, 2, 0}, {0, -1, 0}, 5);
  ASSERT_TRUE(onHull.has_value());
  EXPECT_NEAR(onHull->point.y, 0.5f, 1e-5f);  // the hull closes the dent
  Steps(3);
  // Still one line after three steps: the notice is not repeated.
  EXPECT_EQ(world.log().Count("collides as its convex hull"), 1u);
}

TEST_F(PhysicsTest, ABallRestsOnAMeshFloor) {
  auto quad = std::make_shared<CollisionMesh>();
  quad->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  quad->indices = {0, 2, 1, 0, 3, 2};  // facing up
  Object("floor").AddComponent<MeshCollider>(quad);
  Rigidbody& ball = Ball("ball", {0, 1, 0});
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(physics.Raycast({3, 5, 3}, {0, -1, 0}, 10)->distance, 5.0f, 1e-5f);
  EXPECT_FALSE(physics.Raycast({3, -5, 3}, {0, 1, 0}, 10).has_value());  // its back
}

TEST_F(PhysicsTest, AMirroredMeshStillFacesOutward) {
  GameObject& go = Object("mirror", {0, 0, 0});
  // A negative scale on one axis reverses the winding of every triangle. Left uncorrected, the
  // near face would look inward and the ray would pass through it. The half size is 0.5 * 2 = 1,
  // so the hit is at x = -1.
  go.transform().SetLocalScale({-2, 2, 2});
  go.AddComponent<MeshCollider>(CubeMesh());
  auto hit = physics.Raycast({-5, 0.2f, 0}, {1, 0, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.x, -1.0f, 1e-5f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);
}

TEST_F(PhysicsTest, AMeshWithoutTrianglesIsLeftOutWithALine) {
  auto broken = std::make_shared<CollisionMesh>();
  broken->vertices = {{0, 0, 0}, {1, 0, 0}};
  // This is the only triangle, so dropping it leaves nothing to collide with.
  broken->indices = {0, 1, 7};  // out of range
  Object("broken").AddComponent<MeshCollider>(broken);
  EXPECT_EQ(world.log().Count("left out"), 1u);
  EXPECT_EQ(physics.colliderCount(), 0u);
  EXPECT_FALSE(physics.Raycast({0.5f, 1, 0}, {0, -1, 0}, 5).has_value());
  // Stepping must also cope with a collider that was left out.
  Steps(2);
}

}  // namespace
}  // namespace stackup::test
