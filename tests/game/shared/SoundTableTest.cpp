// The sound table: the shipped one covers every name the game plays and every clip exists;
// a broken table is refused whole.
#include "game/shared/SoundTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// The content directory is a macro supplied by the build, so the tests read the real content
// files.
const std::filesystem::path kContent{STACKUP_CONTENT_DIR};

// Loads the shipped sound table and clip table for each test. A fatal failure in SetUp makes the
// test framework skip the test body, so the tests can rely on both being loaded.
class ShippedSounds : public test::WorldTest {
 protected:
  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));
  SoundTable table;
  void SetUp() override {
    const LoadStatus loaded = LoadSoundTable(kContent / kSoundTableFile, table);
    ASSERT_TRUE(loaded) << loaded.message;
    ASSERT_TRUE(audio.LoadClipTable(kContent / "audio/clips.json"));
  }
};

// These names are a hand-kept list. A sound that the game starts to play by name has to be added
// here to be covered.
TEST_F(ShippedSounds, EveryNameTheGamePlaysIsThere) {
  for (const char* name : {"woosh", "swish", "Ambience", "AmbiencePlane", "AmbienceShip", "heli", "heliCrash"}) {
    bool found = false;
    for (const Sound& s : table.sounds) found = found || s.name == name;
    EXPECT_TRUE(found) << name;
  }
  for (const char* owner : {"hostile", "ally"}) EXPECT_TRUE(table.footsteps.count(owner)) << owner;
}

// The two tables are separate files joined by clip name alone, so this catches a clip that is
// renamed or removed in just one of them. Messages give the sound or footstep owner to look for.
TEST_F(ShippedSounds, EveryClipIsInTheClipTable) {
  for (const Sound& s : table.sounds) EXPECT_TRUE(audio.HasClip(s.clip)) << s.name << ": " << s.clip;
  for (const auto& [owner, set] : table.footsteps)
    for (const std::string& clip : set.clips) EXPECT_TRUE(audio.HasClip(clip)) << owner << ": " << clip;
  // The ambience is picked by its position in the shipped file, so reordering the sounds there
  // means changing this index.
  EXPECT_TRUE(table.sounds[2].loop);  // the ambience loops
}

TEST(SoundTableParse, LeavesUnsetFieldsAtTheirDefaults) {
  SoundTable t;
  LoadStatus parsed;
  // The status is assigned inside the assertion so that the message streamed after it can show why
  // parsing failed.
  ASSERT_TRUE(parsed = ParseSoundTable(R"({"mixerGroup": "SFX", "sounds": [{"name": "woosh", "clip": "w"},
      {"name": "heli", "clip": "h", "volume": 0.9, "volumeVariance": 0, "pitch": 1.2, "pitchVariance": 0.3, "loop": true}],
      "footsteps": {"hostile": {"clips": ["a", "b"]}}})",
                                       t))
      << parsed.message;
  ASSERT_EQ(t.sounds.size(), 2u);
  EXPECT_EQ(t.mixerGroup, "SFX");
  // The first sound gives only its name and clip, so these are the defaults. The second sets all
  // the optional fields, including a variance of 0, which must be kept as a given value and not
  // taken for a missing one.
  EXPECT_FLOAT_EQ(t.sounds[0].volume, 0.75f);
  EXPECT_FLOAT_EQ(t.sounds[0].volumeVariance, 0.1f);
  EXPECT_FLOAT_EQ(t.sounds[0].pitch, 1.0f);
  EXPECT_FLOAT_EQ(t.sounds[0].pitchVariance, 0.1f);
  EXPECT_FALSE(t.sounds[0].loop);
  EXPECT_FLOAT_EQ(t.sounds[1].volume, 0.9f);
  EXPECT_FLOAT_EQ(t.sounds[1].volumeVariance, 0.0f);
  EXPECT_FLOAT_EQ(t.sounds[1].pitch, 1.2f);
  EXPECT_FLOAT_EQ(t.sounds[1].pitchVariance, 0.3f);
  EXPECT_TRUE(t.sounds[1].loop);
  EXPECT_EQ(t.footsteps.at("hostile").clips, (std::vector<std::string>{"a", "b"}));
  // The footstep set gives clips but no range, so it gets 2 m, the same default the footstep
  // player itself has.
  EXPECT_FLOAT_EQ(t.footsteps.at("hostile").soundRange, 2.0f);
}

// One broken table: the case name, the text to parse, and the part of the error message that must
// appear.
struct BrokenSounds {
  const char* name;
  const char* json;
  const char* message;
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const BrokenSounds& c, std::ostream* os) { *os << c.name; }

class BrokenSoundTables : public ::testing::TestWithParam<BrokenSounds> {};

// Parsing must leave the caller's table alone on failure. The group is filled in beforehand, so a
// parser that writes while it reads would overwrite "kept" or leave sounds behind.
TEST_P(BrokenSoundTables, AreRefusedWholeWithThePlaceAndTheProblem) {
  const BrokenSounds& c = GetParam();
  SoundTable t;
  t.mixerGroup = "kept";
  const LoadStatus s = ParseSoundTable(c.json, t);
  EXPECT_FALSE(s);
  // A substring match, so a case can name just the place and the problem and leave out the rest of
  // the message.
  EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  EXPECT_EQ(t.mixerGroup, "kept");
  EXPECT_TRUE(t.sounds.empty());
}

// The valid start of a table, up to and including the comma. Adjacent string literals are joined,
// so each case only writes the keys that follow and is broken in one place only.
#define HEAD R"({"mixerGroup": "SFX", )"

// Messages locate the fault by line and column for bad syntax and by key path otherwise. In the
// first case the text is 15 characters long, so the error is at column 16, where the value should
// begin. The lambda turns each case name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sounds, BrokenSoundTables,
    ::testing::Values(
        BrokenSounds{"NotJson", R"({"mixerGroup": )", "sound table:1:16: syntax error"},
        BrokenSounds{"NoGroup", R"({"sounds": []})", "sound table:1: missing key \"mixerGroup\""},
        BrokenSounds{"UnknownTopKey", HEAD R"("sounds": [], "music": []})", "music: unknown key \"music\""},
        BrokenSounds{"NoSounds", R"({"mixerGroup": "SFX"})", "missing key \"sounds\""},
        BrokenSounds{"NoClip", HEAD R"("sounds": [{"name": "woosh"}]})", "sounds[0]: missing key \"clip\""},
        BrokenSounds{"MisspeltField", HEAD R"("sounds": [{"name": "w", "clip": "c", "volumeVarience": 0.2}]})",
                     "sounds[0].volumeVarience: unknown key \"volumeVarience\""},
        BrokenSounds{"LoudVolume", HEAD R"("sounds": [{"name": "w", "clip": "c", "volume": 1.5}]})",
                     "sounds[0].volume: number out of range"},
        BrokenSounds{"NegativeSpread", HEAD R"("sounds": [{"name": "w", "clip": "c", "pitchVariance": -0.1}]})",
                     "sounds[0].pitchVariance: number out of range"},
        BrokenSounds{"ZeroPitch", HEAD R"("sounds": [{"name": "w", "clip": "c", "pitch": 0}]})",
                     "sounds[0].pitch: the pitch must be above 0"},
        BrokenSounds{"LoopAsText", HEAD R"("sounds": [{"name": "w", "clip": "c", "loop": "yes"}]})",
                     "sounds[0].loop: expected true or false, found a text"},
        BrokenSounds{"DuplicateName", HEAD R"("sounds": [{"name": "w", "clip": "c"}, {"name": "w", "clip": "d"}]})",
                     "sounds[1].name: the name \"w\" is already used"},
        BrokenSounds{"EmptyFootsteps", HEAD R"("sounds": [], "footsteps": {"player": {"clips": []}}})",
                     "footsteps.player.clips: a footstep set needs one clip or more"},
        BrokenSounds{"FootstepClipNumber", HEAD R"("sounds": [], "footsteps": {"ally": {"clips": ["a", 3]}}})",
                     "footsteps.ally.clips[1]: expected a text, found a number"}),
    [](const auto& p) { return std::string(p.param.name); });

// The message quotes the wrong value; one nested a million deep must be named, not written
// out (that would overflow the stack and fill the log).
TEST(SoundTableParse, ADeeplyNestedWrongValueIsNamedNotWrittenOut) {
  // The brackets balance, so the text is valid JSON and the refusal must come from the type check:
  // a number is expected and an array is found. That also means the parser has to get through a
  // million levels without running out of stack.
  constexpr std::size_t kDepth = 1'000'000;
  const std::string json = HEAD R"("sounds": [{"name": "w", "clip": "c", "volume": )" + std::string(kDepth, '[') +
                           std::string(kDepth, ']') + "}]}";
  SoundTable t;
  const LoadStatus s = ParseSoundTable(json, t);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("sounds[0].volume: expected a number, found an array"), std::string::npos) << s.message;
  // The text is over two million characters long, so a short message proves the value was not
  // copied into it.
  EXPECT_LT(s.message.size(), 200u);
}

TEST(SoundTableFile, ErrorsNameTheFile) {
  SoundTable t;
  // The path stands where parse errors have their location, so a file that cannot be opened is
  // reported in the same style.
  const LoadStatus s = LoadSoundTable("/nonexistent/sounds.json", t);
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message, "/nonexistent/sounds.json: cannot open the sound table");
}

}  // namespace
}  // namespace stackup
