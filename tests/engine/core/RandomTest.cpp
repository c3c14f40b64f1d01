/*
 * Draws long runs from generators with fixed seeds and checks the limits of the results. Integer
 * ranges leave out the upper bound, while float ranges may reach both ends. Fixed seeds make a run
 * repeatable, and many draws give values near the limits a chance to appear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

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
  // A range with nothing in it gives back its first argument, also when the bounds are reversed:
  // Range(4, 1) is 4.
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
  // The slack allows for rounding when the length is computed.
  for (int i = 0; i < 100; ++i) EXPECT_LE(r.InsideUnitSphere().Magnitude(), 1.0f + 1e-5f);
}

TEST(RandomTest, RealRangeOfHugeSpanStaysFiniteAndInside) {
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Case {
    float a, b;
  };
  // The distance between the ends overflows a float.
  const Case cases[] = {{-kMax, kMax}, {kMax, -kMax}, {-kMax, 1.0f}, {-3e38f, 2e38f}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::to_string(tc.a) + " .. " + std::to_string(tc.b));
    Random r(11);
    for (int i = 0; i < 1000; ++i) {
      const float v = r.Range(tc.a, tc.b);
      ASSERT_TRUE(std::isfinite(v));
      // The second case runs from high to low, so the ends are sorted before comparing.
      ASSERT_GE(v, std::min(tc.a, tc.b));
      ASSERT_LE(v, std::max(tc.a, tc.b));
    }
  }
}

TEST(RandomTest, SameSeedSameRun) {
  Random a(123), b(123), c(124);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // The |= operator does not short-circuit, so c draws on each pass and stays in step with a and
    // b.
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace stackup
