/*
 * Bakes small hand-built geometries into navigation meshes and checks the outcome through the
 * status, the mesh and queries made on it. Bad input must come back as a status with a message and
 * no usable mesh. Good input must give walkable ground where surfaces face up, joined across
 * tiles. The last tests require the result to be repeatable: the thread count may not change the
 * saved bytes, while a change in geometry or settings must change the source hash.
 */
#include "engine/nav/NavBaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavQuery.h"
#include "tests/engine/nav/NavTestMaps.h"

namespace stackup {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(NavBaker, BakesTheWallRoom) {
  NavMeshResult r = NavBaker::Bake(test::WallRoom());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.mesh.valid());
  EXPECT_GT(r.mesh.tileCount(), 1);  // 20 m at 128 cells of 0.15 m spans several tiles
  EXPECT_GT(r.mesh.polygonCount(), 0);
  // The tolerance is far below one 0.15 m cell, so the bounds must match the room's own extents
  // and not be rounded to the grid.
  EXPECT_NEAR(r.mesh.boundsMin().x, -10.0f, 1e-4f);
  EXPECT_NEAR(r.mesh.boundsMax().y, 3.0f, 1e-4f);
}

struct BadBake {
  const char* name;
  NavGeometry geometry;
  NavBakeSettings settings;
  NavStatus expected;
};

// AddBox takes a centre and half extents, so this is a 10 m square slab whose top lies at y = 0.
NavGeometry Floor() {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {5, 0.5f, 5});
  return g;
}

// Starts from a floor that bakes well, so the edit is the only reason for a case to fail.
template <class F>
NavGeometry FloorWith(F&& edit) {
  NavGeometry g = Floor();
  edit(g);
  return g;
}

// Same idea for settings: the defaults with a single field spoiled.
template <class F>
NavBakeSettings SettingsWith(F&& edit) {
  NavBakeSettings s;
  edit(s);
  return s;
}

TEST(NavBaker, RejectsBadInputWithAStatus) {
  // In the last case the second box stretches the map to about 4006 m. Tiles of 128 cells of 0.05
  // m are 6.4 m wide, which makes some 626 tiles a side, or over 390,000 in all.
  const BadBake cases[] = {
      {"empty", NavGeometry{}, {}, NavStatus::EmptyGeometry},
      {"nan vertex", FloorWith([](NavGeometry& g) { g.AddTriangle({0, kNaN, 0}, {1, 0, 0}, {0, 0, 1}); }), {},
       NavStatus::InvalidInput},
      {"index out of range", FloorWith([](NavGeometry& g) { g.indices.insert(g.indices.end(), {0, 1, 7}); }), {},
       NavStatus::InvalidInput},
      {"ragged indices", FloorWith([](NavGeometry& g) {
         g.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
         // Leaves two indices, which is not a whole triangle.
         g.indices.pop_back();
       }),
       {}, NavStatus::InvalidInput},
      {"nan box", FloorWith([](NavGeometry& g) { g.AddBox({kNaN, 0, 0}, {1, 1, 1}); }), {}, NavStatus::InvalidInput},
      {"negative box", FloorWith([](NavGeometry& g) { g.AddBox({0, 0, 0}, {1, -1, 1}); }), {},
       NavStatus::InvalidInput},
      {"zero rotation", FloorWith([](NavGeometry& g) { g.AddBox({0, 0, 0}, {1, 1, 1}, Quat{0, 0, 0, 0}); }), {},
       NavStatus::InvalidInput},
      {"zero cell", Floor(), SettingsWith([](NavBakeSettings& s) { s.cellSize = 0; }), NavStatus::InvalidInput},
      {"nan radius", Floor(), SettingsWith([](NavBakeSettings& s) { s.agentRadius = kNaN; }),
       NavStatus::InvalidInput},
      {"vertical slope", Floor(), SettingsWith([](NavBakeSettings& s) { s.agentMaxSlope = 90; }),
       NavStatus::InvalidInput},
      {"tiny tiles", Floor(), SettingsWith([](NavBakeSettings& s) { s.tileSize = 2; }), NavStatus::InvalidInput},
      {"too many tiles", FloorWith([](NavGeometry& g) { g.AddBox({4000, 0, 4000}, {1, 1, 1}); }),
       SettingsWith([](NavBakeSettings& s) { s.cellSize = 0.05f; }), NavStatus::TooLarge},
  };
  for (const BadBake& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshResult r = NavBaker::Bake(c.geometry, c.settings);
    EXPECT_EQ(r.status, c.expected) << r.error;
    // A failed bake must not hand out a partly built mesh, and must say why.
    EXPECT_FALSE(r.mesh.valid());
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(NavBaker, NothingWalkableIsEmpty) {
  NavGeometry steep;  // a 60 degree ramp only
  // The box is thin, so its upturned end is only a strip 0.2 m wide and gives no walkable ground
  // either.
  steep.AddBox({0, 0, 0}, {3, 0.1f, 3}, Quat::Euler(60, 0, 0));
  EXPECT_EQ(NavBaker::Bake(steep).status, NavStatus::EmptyGeometry);
}

TEST(NavBaker, TriangleFrontFaceDecidesWalkable) {
  // Corners of an 8 m square. For the first triangle b - a is (0, 0, 8) and c - a is (8, 0, 8), so
  // their cross product is (0, 64, 0), pointing up.
  const Vec3 a{-4, 0, -4}, b{-4, 0, 4}, c{4, 0, 4}, d{4, 0, -4};
  NavGeometry up;  // Cross(b - a, c - a) points up
  up.AddTriangle(a, b, c);
  up.AddTriangle(a, c, d);
  NavMeshResult r = NavBaker::Bake(up);
  ASSERT_TRUE(r.ok()) << r.error;
  NavQuery q(r.mesh);
  EXPECT_TRUE(q.SamplePosition({0, 0.2f, 0}, {0.5f, 0.5f, 0.5f}).found());

  // The same square with two corners of each triangle swapped, which turns the normals down. The
  // surface is in the same place but only its underside is there, so nothing can be walked on.
  NavGeometry down;
  down.AddTriangle(a, c, b);
  down.AddTriangle(a, d, c);
  EXPECT_EQ(NavBaker::Bake(down).status, NavStatus::EmptyGeometry);
}

// Whatever a box's rotation, its faces point outward, so the face that ends up on top is walkable.
TEST(NavBaker, RotatedBoxesKeepAWalkableTop) {
  const Quat rotations[] = {Quat::Identity(), Quat::Euler(0, 90, 0), Quat::Euler(180, 0, 0), Quat::Euler(0, 0, 180),
                            Quat::Euler(0, 45, 0), Quat::Euler(90, 0, 90)};
  for (const Quat& q : rotations) {
    SCOPED_TRACE(testing::Message() << "euler " << q.EulerAngles().x << "," << q.EulerAngles().y << ","
                                    << q.EulerAngles().z);
    NavGeometry g;
    g.AddBox({0, -2, 0}, {2, 2, 2}, q);  // a cube: every rotation here keeps its top at y = 0
    NavMeshResult r = NavBaker::Bake(g);
    ASSERT_TRUE(r.ok()) << r.error;
    NavQuery query(r.mesh);
    // The search box reaches 1 m down from y = 0.5, far enough to find a top at y = 0.
    const NavPoint p = query.SamplePosition({0, 0.5f, 0}, {0.5f, 1, 0.5f});
    ASSERT_TRUE(p.found());
    EXPECT_NEAR(p.position.y, 0.0f, 0.15f);
  }
}

TEST(NavBaker, TilesJoinAcrossTheWholeMap) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {40, 0.5f, 40});
  NavMeshResult r = NavBaker::Bake(g);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_GE(r.mesh.tileCount(), 16);  // 80 m in tiles of 128 cells of 0.15 m
  NavQuery q(r.mesh);
  // Runs nearly corner to corner, about 110.3 m, over several tile borders. If neighbouring tiles
  // were not linked the path could not be complete, and the tight length check rules out detours
  // at the seams.
  const NavPath path = q.CalculatePath({-39, 0, -39}, {39, 0, 39});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.Length(), std::sqrt(2.0f) * 78.0f, 0.5f);
}

TEST(NavBaker, ThreadCountDoesNotChangeTheMesh) {
  NavBakeSettings one, many;
  one.threads = 1;
  many.threads = 8;
  NavMeshResult a = NavBaker::Bake(test::WallRoom(), one);
  NavMeshResult b = NavBaker::Bake(test::WallRoom(), many);
  ASSERT_TRUE(a.ok() && b.ok());
  // Comparing the saved bytes also catches tiles stored in a different order, which equal tile or
  // polygon counts would hide.
  EXPECT_EQ(NavMeshCache::Save(a.mesh), NavMeshCache::Save(b.mesh));
  EXPECT_EQ(a.mesh.sourceHash(), b.mesh.sourceHash());
}

TEST(NavBaker, SourceHashFollowsGeometryAndSettings) {
  NavMeshResult base = NavBaker::Bake(test::WallRoom());
  NavGeometry moved = test::WallRoom();
  // Each variant changes one input only, so the hash has to cover the geometry and the settings
  // separately.
  moved.boxes[1].center.z += 0.5f;
  NavBakeSettings wider;
  wider.agentRadius = 0.5f;
  EXPECT_NE(base.mesh.sourceHash(), NavBaker::Bake(moved).mesh.sourceHash());
  EXPECT_NE(base.mesh.sourceHash(), NavBaker::Bake(test::WallRoom(), wider).mesh.sourceHash());
}

}  // namespace
}  // namespace stackup
