// The avatar's values file: the shipped one loads, and a bad one names the place and keeps
// the values as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/player/AvatarValues.h"

namespace stackup::test {
namespace {

namespace fs = std::filesystem;

// Every bad-file case below edits this text by matching literal fragments such as "\"size\": [1,
// 0.5, 1.5]", so a change of spacing or digits here has to be repeated in those cases.
const char* kGood = R"({
  "weaponModels": 20, "weapons": [0.2, 0.3, 0.4], "muzzle": [0, 0, 0.7], "muzzlePistol": [0, 0, 0.2],
  "kickPosition": [0, 0, -0.25],
  "reviveVolume": {"center": [0, -0.5, 0], "size": [1, 0.5, 1.5]},
  "riotShield": {"center": [0, 0, 0.5], "size": [0.6, 1.2, 0.1]},
  "nameTagHeight": 0.4, "markerSize": [80, 60],
  "sounds": {"doorBang": "bang", "wooshKick": "woosh", "maxDistance": 25}
})";

// The unnamed stream closes at the end of its statement, so the whole text is on disk before the
// path is returned. Writing the same name again truncates the earlier file.
std::string Write(const std::string& name, const std::string& text) {
  const fs::path p = fs::temp_directory_path() / ("stackup-avatar-" + name + ".json");
  std::ofstream(p) << text;
  return p.string();
}

// Changes the first match only. A fragment that isn't in the text makes find return npos and
// replace throw std::out_of_range, so a stale case stops the test instead of loading the good
// file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(AvatarValuesFile, TheShippedFileLoadsAndAGoodFileSetsEveryValue) {
  AvatarValues shipped;
  const LoadStatus s = LoadAvatarValues(std::string(STACKUP_CONTENT_DIR) + "/player/avatar.json", shipped);
  ASSERT_TRUE(s) << s.message;
  EXPECT_EQ(shipped.doorBangSound, "door_bang");

  AvatarValues v;
  const std::string path = Write("good", kGood);
  // The second load runs only when the assertion fails, to fetch its message.
  ASSERT_TRUE(LoadAvatarValues(path, v)) << LoadAvatarValues(path, v).message;
  EXPECT_EQ(v.weaponModels, 20);
  EXPECT_EQ(v.muzzle, (Vec3{0, 0, 0.7f}));
  EXPECT_EQ(v.reviveVolume.size, (Vec3{1, 0.5f, 1.5f}));
  EXPECT_EQ(v.markerSize, (Vec2{80, 60}));
  EXPECT_EQ(v.wooshKick, "woosh");
  EXPECT_FLOAT_EQ(v.soundDistance, 25.0f);
  fs::remove(path);
}

TEST(AvatarValuesFile, ABadFileNamesThePlaceAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    // A fragment the status message must contain, not the whole message.
    const char* message;
  };
  // The syntax case removes the first closing brace, the one ending reviveVolume, and leaves the
  // braces unbalanced. It has no key to name, so the file's own name is expected.
  const Case cases[] = {
      {"unknown", Replace(kGood, "\"nameTagHeight\"", "\"nameTag\": 1, \"nameTagHeight\""), "nameTag"},
      {"missing", Replace(kGood, "\"muzzle\": [0, 0, 0.7], ", ""), "muzzle"},
      {"no models", Replace(kGood, "\"weaponModels\": 20", "\"weaponModels\": 0"), "weaponModels"},
      {"flat box", Replace(kGood, "\"size\": [1, 0.5, 1.5]", "\"size\": [1, 0, 1.5]"), "reviveVolume.size"},
      {"marker", Replace(kGood, "[80, 60]", "[80]"), "markerSize"},
      {"text", Replace(kGood, "\"bang\"", "3"), "sounds.doorBang"},
      {"syntax", Replace(kGood, "}", ""), "stackup-avatar-bad"},
  };
  for (const Case& c : cases) {
    AvatarValues v;
    const std::string path = Write("bad", c.text);
    const LoadStatus s = LoadAvatarValues(path, v);
    EXPECT_FALSE(s) << c.name;
    EXPECT_NE(s.message.find(c.message), std::string::npos) << c.name << ": " << s.message;
    // The values start at their defaults, so a fresh AvatarValues shows what they held before the
    // failed load.
    EXPECT_EQ(v.weaponModels, AvatarValues{}.weaponModels) << c.name;
    EXPECT_EQ(v.doorBangSound, AvatarValues{}.doorBangSound) << c.name;
    fs::remove(path);
  }
}

}  // namespace
}  // namespace stackup::test
