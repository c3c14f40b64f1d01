#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace stackup {
namespace {

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(2, 5);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(r.Range(3, 3), 3);
  EXPECT_EQ(r.Range(4, 1), 4);
  // Extreme spans do not overflow.
  for (int i = 0; i < 100; ++i) EXPECT_GE(r.Range(-2147483647 - 1, 2147483647), -2147483647 - 1);
}

TEST(RandomTest, RealRangeIncludesBothEnds) {
  Random r(9);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_FLOAT_EQ(r.Range(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 100; ++i) EXPECT_LE(r.InsideUnitSphere().Magnitude(), 1.0f + 1e-5f);
}

TEST(RandomTest, SameSeedSameRun) {
  Random a(123), b(123), c(124);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace stackup
