/*
 * Checks the comparers that order ray hits and points by their distance from a target transform.
 * Each works in two ways: as the predicate of std::sort, nearest first, and through Compare, whose
 * sign tells which of two is nearer.
 */
#include "game/shared/DistanceComparers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/World.h"

namespace stackup {
namespace {

class DistanceComparersTest : public ::testing::Test {
 protected:
  World world;
  // Declared after the world because its initializer creates the object there; members are
  // initialized in declaration order.
  Transform& target = world.CreateObject("target").transform();
  void SetUp() override { target.SetPosition({1, 0, 1}); }
};

TEST_F(DistanceComparersTest, SortsHitsAndPointsNearestFirst) {
  std::vector<RaycastHit> hits(3);
  hits[0].point = {1, 0, 6};   // 5 away
  hits[1].point = {1, 2, 1};   // 2 away
  hits[2].point = {10, 0, 1};  // 9 away
  std::sort(hits.begin(), hits.end(), RaycastSorter(target));
  EXPECT_EQ(hits[0].point, (Vec3{1, 2, 1}));
  EXPECT_EQ(hits[1].point, (Vec3{1, 0, 6}));
  EXPECT_EQ(hits[2].point, (Vec3{10, 0, 1}));

  std::vector<Vec3> points = {{1, 0, 6}, {1, 2, 1}, {10, 0, 1}};
  std::sort(points.begin(), points.end(), Vector3Sorter(target));
  EXPECT_EQ(points, (std::vector<Vec3>{{1, 2, 1}, {1, 0, 6}, {10, 0, 1}}));
}

TEST_F(DistanceComparersTest, CompareSignsAndTies) {
  const Vector3Sorter sorter(target);
  EXPECT_LT(sorter.Compare({1, 0, 2}, {1, 0, 4}), 0);
  EXPECT_GT(sorter.Compare({1, 0, 4}, {1, 0, 2}), 0);
  // Both points are 2 away from the target at (1, 0, 1), one along x and one along z.
  EXPECT_EQ(sorter.Compare({3, 0, 1}, {1, 0, 3}), 0);  // equally near from different sides
}

TEST_F(DistanceComparersTest, PointsThatAreNotNumbersSortLast) {
  // A plain "less than" is false both ways against NaN, which would break the strict weak ordering
  // std::sort requires. Such points must therefore rank behind all real distances; their order
  // among themselves is left open.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Vec3> points = {{nan, 0, 0}, {1, 0, 3}, {nan, nan, nan}, {1, 0, 2}};
  std::sort(points.begin(), points.end(), Vector3Sorter(target));
  EXPECT_EQ(points[0], (Vec3{1, 0, 2}));
  EXPECT_EQ(points[1], (Vec3{1, 0, 3}));
  EXPECT_TRUE(std::isnan(points[2].x) && std::isnan(points[3].x));
}

}  // namespace
}  // namespace stackup
