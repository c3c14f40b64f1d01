// The movement values file: the shipped one holds the built-in values, and a bad one names the
// place and keeps the values as they were. Its probe boxes follow the player's probe rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/TextFile.h"
#include "game/player/MovementValues.h"

namespace stackup::test {
namespace {

// Reads the shipped JSON as text, loads it for comparison with the defaults of MovementValues, and
// then feeds the parser copies with one piece replaced. A failed parse must give an exact message
// and leave the target struct untouched. If the file can't be read the text is empty, which the
// tests catch before they edit it.
std::string Shipped() {
  return ReadTextFile(std::filesystem::path(STACKUP_CONTENT_DIR) / "player/movement.json").value_or("");
}

// Replaces the first match. If from is not in the text, find returns npos and replace throws
// std::out_of_range, so a reworded file stops the test instead of being parsed unedited.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(MovementValues, TheShippedFileHoldsTheBuiltInValues) {
  MovementValues shipped;
  // Moves one value off its default, so that a load which reports success without reading anything
  // fails the comparison.
  shipped.vault_time = 9;
  const LoadStatus s = LoadMovementValues(std::filesystem::path(STACKUP_CONTENT_DIR) / "player/movement.json", shipped);
  ASSERT_TRUE(s) << s.message;
  EXPECT_TRUE(MovementValues{} == shipped) << "update the built-in values in MovementValues.h with movement.json";
}

TEST(MovementValues, BadTextsFailWithTheirPlaceAndLeaveTheValuesAlone) {
  const std::string good = Shipped();
  ASSERT_FALSE(good.empty());
  // Has to match the shipped file character for character, spaces included.
  const std::string low = R"("vaultLow": {"center": [0, -0.45, 0.6], "size": [0.4, 0.3, 0.4], "tag": "Wall"})";
  // The number that opens each message is the line in the file, 10 for vaultLow and 2 for
  // vault_time. Moving those lines in movement.json changes the expected texts.
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"flat probe",
       Replace(good, low, R"("vaultLow": {"center": [0, -0.45, 0.6], "size": [0.4, 0, 0.4], "tag": "Wall"})"),
       "10: probes.vaultLow.size[1]: number out of range"},
      {"smallest probe side",
       Replace(good, low, R"("vaultLow": {"center": [0, -0.45, 0.6], "size": [0.4, 0.0009, 0.4], "tag": "Wall"})"),
       "10: probes.vaultLow.size[1]: number out of range"},
      {"probe far away",
       Replace(good, low, R"("vaultLow": {"center": [0, -50.5, 0.6], "size": [0.4, 0.3, 0.4], "tag": "Wall"})"),
       "10: probes.vaultLow.center[1]: number out of range"},
      {"probe without tag", Replace(good, low, R"("vaultLow": {"center": [0, -0.45, 0.6], "size": [0.4, 0.3, 0.4]})"),
       "10: probes.vaultLow: missing key \"tag\""},
      {"unknown probe key",
       Replace(good, low,
               R"("vaultLow": {"center": [0, -0.45, 0.6], "size": [0.4, 0.3, 0.4], "tag": "Wall", "layer": 3})"),
       "10: probes.vaultLow.layer: unknown key \"layer\" (known here: center, size, tag)"},
      {"vault too quick", Replace(good, R"("vault_time": 0.45)", R"("vault_time": 0.04)"),
       "2: vault.vault_time: number out of range"},
  };
  for (const auto& c : cases) {
    // Two values that no case contains, one from the start of the file and one from a probe. Since
    // vault_time comes before the probes, a parser that wrote values as it read them would be
    // caught.
    MovementValues v;
    v.vault_time = 1.5f;
    v.vaultLow.tag = "kept";
    const LoadStatus s = ParseMovementValues(c.text, "movement.json", v);
    EXPECT_FALSE(s) << c.name;
    EXPECT_EQ(s.message, std::string("movement.json:") + c.message) << c.name;
    EXPECT_FLOAT_EQ(v.vault_time, 1.5f) << c.name;
    EXPECT_EQ(v.vaultLow.tag, "kept") << c.name;
  }
  // The smallest side allowed reads.
  MovementValues v;
  // The other side of the limits: a side of 0.001 and a centre of -50 are accepted, where 0.0009
  // and -50.5 were refused above.
  const LoadStatus s = ParseMovementValues(
      Replace(good, low, R"("vaultLow": {"center": [0, -50, 0.6], "size": [0.4, 0.001, 0.4], "tag": "Wall"})"),
      "movement.json", v);
  ASSERT_TRUE(s) << s.message;
  EXPECT_FLOAT_EQ(v.vaultLow.size.y, 0.001f);
  EXPECT_FLOAT_EQ(v.vaultLow.center.y, -50.0f);
}

}  // namespace
}  // namespace stackup::test
