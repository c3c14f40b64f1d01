/*
 * Asks a baked wall room for nearest points, paths and raycasts, and compares the answers with the
 * map's known measurements. The fixture bakes the mesh afresh for each test and then builds the
 * query on it. Tables of cases cover points off the mesh and input that isn't finite, where the
 * status has to tell a miss from bad input. The last test runs the same calls on a mesh that was
 * never baked.
 */
#include "engine/nav/NavQuery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/nav/NavBaker.h"
#include "tests/engine/nav/NavTestMaps.h"

namespace stackup {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class NavQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavMeshResult r = NavBaker::Bake(test::WallRoom());
    ASSERT_TRUE(r.ok()) << r.error;
    mesh = std::move(r.mesh);
    query = std::make_unique<NavQuery>(mesh);
  }
  // Declared before query, so it is destroyed after it: members go in reverse order.
  NavMesh mesh;
  std::unique_ptr<NavQuery> query;
};

struct SampleCase {
  const char* name;
  Vec3 position;
  Vec3 extents;
  NavStatus expected;
};

TEST_F(NavQueryTest, SamplePositionFindsTheMeshOnlyNearIt) {
  // The boxes reach extents to either side of the position. The island case spans y 2.7 to 3.7
  // round a top at 3, and the wall case spans x -0.1 to 0.1, inside a wall 0.25 to each side. The
  // far box that reaches back gets from x = 2e6 to -1e5 and so covers the map, while the short one
  // stops at 1e6.
  const SampleCase cases[] = {
      {"just above the floor", {3, 0.3f, 3}, {0.5f, 1, 0.5f}, NavStatus::Ok},
      {"beside the floor edge", {10.3f, 0, 0}, {1, 1, 1}, NavStatus::Ok},
      {"on the island top", {-6, 3.2f, 6}, {0.5f, 0.5f, 0.5f}, NavStatus::Ok},
      {"far to the side", {50, 0, 50}, {2, 4, 2}, NavStatus::NotFound},
      {"far above", {3, 20, 3}, {2, 4, 2}, NavStatus::NotFound},
      {"inside the wall, box too small", {0, 1, -5}, {0.1f, 0.1f, 0.1f}, NavStatus::NotFound},
      {"nan position", {kNaN, 0, 0}, {2, 4, 2}, NavStatus::InvalidInput},
      {"infinite position", {0, kInf, 0}, {2, 4, 2}, NavStatus::InvalidInput},
      {"nan extents", {3, 0, 3}, {kNaN, 1, 1}, NavStatus::InvalidInput},
      {"negative extents", {3, 0, 3}, {1, -1, 1}, NavStatus::InvalidInput},
      // Boxes far wider than the mesh: only the tiles that exist may be visited.
      {"huge search box", {3, 0, 3}, {1e6f, 1e6f, 1e6f}, NavStatus::Ok},
      {"far off, box reaching back", {2e6f, 0, -2e6f}, {2.1e6f, 10, 2.1e6f}, NavStatus::Ok},
      {"far off, box short of the mesh", {2e6f, 0, 0}, {1e6f, 10, 1e6f}, NavStatus::NotFound},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NavPoint p = query->SamplePosition(c.position, c.extents);
    EXPECT_EQ(p.status, c.expected);
    if (p.found()) {
      // A found point must lie inside the search box in x and z; height is not checked. From x =
      // 10.3 with extent 1, the answer has to fall between 9.3 and the 9.7 limit below.
      EXPECT_LE(std::abs(p.position.x - c.position.x), c.extents.x + 1e-3f);
      EXPECT_LE(std::abs(p.position.z - c.position.z), c.extents.z + 1e-3f);
      // The agent's radius is kept clear of every border.
      EXPECT_LE(std::abs(p.position.x), 10.0f - 0.3f);
    } else {
      // Compares bytes because a NaN position is unequal to itself, so == would fail even when the
      // point came back untouched.
      EXPECT_EQ(std::memcmp(&p.position, &c.position, sizeof(Vec3)), 0) << "a miss reports the query point";
    }
  }
}

TEST_F(NavQueryTest, PathGoesRoundTheWall) {
  const Vec3 from{-5, 0, -5}, to{5, 0, -5};
  const NavPath path = query->CalculatePath(from, to);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  // Two corners would be just the start and the end, a straight line through the wall, so at least
  // one bend is needed.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(test::FlatDistance(path.corners.front(), from), 0.0f, 0.01f);
  EXPECT_NEAR(test::FlatDistance(path.corners.back(), to), 0.0f, 0.01f);
  EXPECT_NEAR(path.corners.back().y, 0.0f, 0.06f);
  // The straight distance is 10, so the path must be longer than 20. Going by way of (0, 6) takes
  // about 12.1 on each side, 24.2 in all.
  EXPECT_GT(path.Length(), Distance(from, to) * 2.0f);  // round the far end at z = 6
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(test::CrossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
  bool passesTheGap = false;
  for (const Vec3& c : path.corners) passesTheGap |= c.z > test::kWallMaxZ;
  EXPECT_TRUE(passesTheGap);
}

TEST_F(NavQueryTest, PathOnOneSideIsStraight) {
  // The line stays at x <= -2, short of the wall, and at z <= 2, short of the island block. Its
  // length is the root of 6 * 6 + 10 * 10, about 11.66.
  const NavPath path = query->CalculatePath({-8, 0, -8}, {-2, 0, 2});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_EQ(path.corners.size(), 2u);
  EXPECT_NEAR(path.Length(), Distance(Vec3{-8, 0, -8}, Vec3{-2, 0, 2}), 0.05f);
}

TEST_F(NavQueryTest, UnreachableGoalGivesAPartialPath) {
  const NavPath path = query->CalculatePath({-5, 0, -5}, {-6, 3, 6});
  ASSERT_EQ(path.status, NavPathStatus::Partial);
  // The status says how far the path got, and the result says whether the query itself worked. A
  // partial path still counts as a query that worked.
  EXPECT_EQ(path.result, NavStatus::Ok);
  EXPECT_LT(path.corners.back().y, 0.5f) << "ends on the floor next to the island";
}

TEST_F(NavQueryTest, PathEndsOffTheMeshAreInvalid) {
  const struct {
    const char* name;
    Vec3 from, to;
    NavStatus result;
  } cases[] = {
      {"start far away", {50, 0, 50}, {5, 0, 5}, NavStatus::NotFound},
      {"end far away", {5, 0, 5}, {5, 30, 5}, NavStatus::NotFound},
      {"nan end", {5, 0, 5}, {kNaN, 0, 5}, NavStatus::InvalidInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NavPath path = query->CalculatePath(c.from, c.to);
    // The status is the same for each case; only the result tells an end off the mesh from bad
    // input.
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_EQ(path.result, c.result);
    EXPECT_TRUE(path.corners.empty());
  }
}

TEST_F(NavQueryTest, RaycastStopsAtTheWall) {
  // Runs along x = -3, between the island block's side at -4.5 and the wall, so a clear ray
  // reports its full length of 10.
  const NavRaycastHit open = query->Raycast({-3, 0, -5}, {-3, 0, 5});
  ASSERT_EQ(open.status, NavStatus::Ok);
  EXPECT_FALSE(open.hit);
  EXPECT_NEAR(open.distance, 10.0f, 0.05f);

  const NavRaycastHit blocked = query->Raycast({-5, 0, -5}, {5, 0, -5});
  ASSERT_EQ(blocked.status, NavStatus::Ok);
  ASSERT_TRUE(blocked.hit);
  // The walkable surface ends about one agent radius (rounded up to cells) before the wall
  // face at x = -0.25.
  EXPECT_NEAR(blocked.position.x, -0.25f - 0.45f, 0.2f);
  // The normal points back toward the ray's start, against its +x direction.
  EXPECT_LT(blocked.normal.x, -0.9f);
  // The ray starts at x = -5 and runs along x alone, so a stop at -0.7 means a distance of 4.3.
  EXPECT_NEAR(blocked.distance, blocked.position.x + 5.0f, 1e-3f);

  EXPECT_EQ(query->Raycast({50, 0, 50}, {0, 0, 0}).status, NavStatus::NotFound);
  EXPECT_EQ(query->Raycast({0, kNaN, 0}, {0, 0, 0}).status, NavStatus::InvalidInput);
}

TEST(NavQueryNoMesh, EveryCallSaysNoMesh) {
  NavMesh none;
  NavQuery q(none);
  EXPECT_FALSE(q.valid());
  EXPECT_EQ(q.SamplePosition({}, {1, 1, 1}).status, NavStatus::NoMesh);
  // A path gives its reason in result, as its status is of another type.
  EXPECT_EQ(q.CalculatePath({}, {1, 0, 0}).result, NavStatus::NoMesh);
  EXPECT_EQ(q.Raycast({}, {1, 0, 0}).status, NavStatus::NoMesh);
}

}  // namespace
}  // namespace stackup
