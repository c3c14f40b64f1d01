/*
 * Pins the text form of a HUD layout: x, y and scale for each element in list order, with an 'I'
 * closing each number. Encoding and decoding are first checked against each other, then decoding
 * alone meets texts that are short, malformed or too long. The decoder writes into a list that
 * already holds a designed layout and returns how many elements the text covered in full, so an
 * element it does not cover keeps its designed values.
 */
#include "game/frontend/HudLayoutCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace stackup {
namespace {

// Uses == without a tolerance, so a round trip has to bring back the identical floats.
bool Same(const HudElementLayout& a, const HudElementLayout& b) {
  return a.x == b.x && a.y == b.y && a.scale == b.scale;
}

TEST(HudLayoutCodecTest, RoundTripsExactly) {
  const std::vector<HudElementLayout> layout = {
      {-312.75f, 140.0f, 1.0f}, {0.1f, -0.3f, 1.25f}, {1e-7f, 98765.43f, 0.05f}};
  const std::string text = EncodeHudLayout(layout);
  EXPECT_EQ(text.back(), 'I');
  std::vector<HudElementLayout> read(layout.size());
  EXPECT_EQ(DecodeHudLayout(text, read), layout.size());
  for (std::size_t i = 0; i < layout.size(); ++i) EXPECT_TRUE(Same(read[i], layout[i])) << i;
}

TEST(HudLayoutCodecTest, WritesThreeNumbersPerElement) {
  const std::vector<HudElementLayout> layout = {{12.5f, -40.0f, 1.0f}, {0.0f, 3.0f, 0.5f}};
  EXPECT_EQ(EncodeHudLayout(layout), "12.5I-40I1I0I3I0.5I");
}

struct DecodeCase {
  const char* name;
  const char* text;
  // Complete triples the text supplies, capped at the list's length: five numbers give 1, twelve
  // give 3.
  std::size_t covered;
  std::vector<HudElementLayout> expected;  // starting from designed {1,2,1},{3,4,1},{5,6,1}
};

TEST(HudLayoutCodecTest, ShortOrDamagedTextsApplyWhatTheyCover) {
  const std::vector<HudElementLayout> designed = {{1, 2, 1}, {3, 4, 1}, {5, 6, 1}};
  const DecodeCase cases[] = {
      {"empty", "", 0, designed},
      {"one element", "10I20I2I", 1, {{10, 20, 2}, {3, 4, 1}, {5, 6, 1}}},
      {"partial second element", "10I20I2I7I8I", 1, {{10, 20, 2}, {3, 4, 1}, {5, 6, 1}}},
      {"unterminated tail", "10I20I2I7I8I0.5", 1, {{10, 20, 2}, {3, 4, 1}, {5, 6, 1}}},
      {"bad numbers read as 0", "abcI20I1.5xI", 1, {{0, 20, 0}, {3, 4, 1}, {5, 6, 1}}},
      {"empty number", "I5I1I", 1, {{0, 5, 1}, {3, 4, 1}, {5, 6, 1}}},
      {"not finite", "infI1I1I", 1, {{0, 1, 1}, {3, 4, 1}, {5, 6, 1}}},
      {"longer than the list", "1I1I1I2I2I2I3I3I3I4I4I4I", 3, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
      {"no terminator at all", "garbage", 0, designed},
  };
  for (const DecodeCase& c : cases) {
    std::vector<HudElementLayout> layout = designed;
    EXPECT_EQ(DecodeHudLayout(c.text, layout), c.covered) << c.name;
    for (std::size_t i = 0; i < layout.size(); ++i)
      EXPECT_TRUE(Same(layout[i], c.expected[i])) << c.name << ", element " << i;
  }
}

}  // namespace
}  // namespace stackup
