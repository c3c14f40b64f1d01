// Named sounds: one source each, played with a bounded volume and pitch spread, by name.
#include "game/shared/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class AudioManagerTest : public test::WorldTest {
 protected:
  // Members are initialised in the order they are declared, so the audio system and the holder
  // exist before the constructor body registers clips.
  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));
  GameObject& holder = world.CreateObject("AudioManager");

  AudioManagerTest() {
    // The second argument is the clip's length in seconds. Thirty seconds keeps a loop from
    // wrapping within the 2 s that the restart test waits.
    audio.RegisterClip("woosh_clip", 0.4f);
    audio.RegisterClip("ambience_clip", 30.0f);
  }

  // A manager built the way a scene builds it: its table is filled before it wakes.
  AudioManager& Make(std::vector<Sound> sounds, AudioMixerGroup* group = nullptr) {
    // The scope holds back waking until Make returns, so the manager wakes with its sounds and
    // mixer group in place. Without it, AddComponent could wake the manager on an empty table.
    auto scope = world.Construct();
    AudioManager& m = holder.AddComponent<AudioManager>();
    m.sounds = std::move(sounds);
    m.mixerGroup = group;
    return m;
  }
};

TEST_F(AudioManagerTest, EverySoundGetsItsOwnSourceAndNothingStartsByItself) {
  AudioMixerGroup& sfx = audio.MixerGroup("SFX");
  AudioManager& m = Make({{.name = "woosh", .clip = "woosh_clip"},
                          {.name = "Ambience", .clip = "ambience_clip", .loop = true}},
                         &sfx);
  Frames(1);
  ASSERT_EQ(holder.GetComponents<AudioSource>().size(), 2u);
  for (const Sound& s : m.sounds) {
    ASSERT_TRUE(s.source);
    EXPECT_EQ(s.source->clip, s.clip);
    EXPECT_EQ(s.source->loop, s.loop);
    EXPECT_EQ(s.source->outputAudioMixerGroup, &sfx);
  }
  EXPECT_NE(m.sounds[0].source.get(), m.sounds[1].source.get());
  // Creating a source must not start it, not even for a looping sound.
  EXPECT_EQ(audio.played().size(), 0u);
}

// One base and one variance serve both volume and pitch, so a single row covers the two.
struct VarianceCase {
  const char* name;
  float base;
  float variance;
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const VarianceCase& c, std::ostream* os) { *os << c.name; }

class SoundVariance : public AudioManagerTest, public ::testing::WithParamInterface<VarianceCase> {};

// Each play lands within base × (1 ± variance / 2), and the whole of that band is used.
TEST_P(SoundVariance, VolumeAndPitchStayWithinHalfTheVarianceEitherSide) {
  const VarianceCase& c = GetParam();
  Make({{.name = "woosh", .clip = "woosh_clip", .volume = c.base, .volumeVariance = c.variance, .pitch = c.base,
         .pitchVariance = c.variance}});
  Frames(1);
  AudioManager& m = *holder.GetComponent<AudioManager>();
  // For WideSpread the band is 0.6 * (1 - 0.25) to 0.6 * (1 + 0.25), that is 0.45 to 0.75.
  const float low = c.base * (1.0f - c.variance / 2.0f);
  const float high = c.base * (1.0f + c.variance / 2.0f);
  // Absorbs float rounding, which matters most for NoSpread, where both ends of the band are the
  // same number.
  const float tolerance = 1e-6f;
  // The two start swapped, each at the opposite end, so the first play already replaces them.
  float seenLow = high, seenHigh = low;
  // With evenly spread draws, the chance that 400 of them all miss the outer tenth at one end is
  // 0.9 to the power 400, which is practically nil, so the reach checks below do not fail by
  // chance.
  for (int i = 0; i < 400; ++i) {
    m.Play("woosh");
    // The play list keeps growing over the loop, so the last entry is the one just made.
    const AudioPlay& p = audio.played().back();
    ASSERT_GE(p.volume, low - tolerance) << "play " << i;
    ASSERT_LE(p.volume, high + tolerance) << "play " << i;
    ASSERT_GE(p.pitch, low - tolerance) << "play " << i;
    ASSERT_LE(p.pitch, high + tolerance) << "play " << i;
    seenLow = std::min(seenLow, p.volume);
    seenHigh = std::max(seenHigh, p.volume);
  }
  // Near both ends of the band, so the spread is half the variance, not less.
  const float reach = 0.1f * (high - low) + tolerance;
  EXPECT_LE(seenLow, low + reach);
  EXPECT_GE(seenHigh, high - reach);
}

// The row name becomes part of the test name, where spaces are not allowed, hence the joined
// words.
INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundVariance,
    ::testing::Values(VarianceCase{"Defaults", 0.75f, 0.1f},  // 0.7125 .. 0.7875
                      VarianceCase{"WideSpread", 0.6f, 0.5f}, VarianceCase{"NoSpread", 0.5f, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioManagerTest, PlayingALoopAgainRestartsItInsteadOfStacking) {
  AudioManager& m = Make({{.name = "heli", .clip = "ambience_clip", .loop = true}});
  Frames(1);
  m.Play("heli");
  Seconds(2.0f);
  AudioSource& source = *m.sounds[0].source;
  // Makes sure that the loop has really advanced; otherwise the zero expected after the second
  // Play would prove nothing.
  ASSERT_GT(source.time(), 1.5f);
  m.Play("heli");
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  Frames(1);
  // One voice sounds although two starts were recorded, which tells a restart from a second copy
  // laid over the first.
  EXPECT_EQ(audio.playingCount(), 1u);
  EXPECT_EQ(audio.CountPlayed("ambience_clip"), 2u);
}

// Both sounds use the same clip, so this passes only if Stop picks the source by the sound's name
// and not by its clip.
TEST_F(AudioManagerTest, StopSilencesOnlyThatSound) {
  AudioManager& m = Make({{.name = "Ambience", .clip = "ambience_clip", .loop = true},
                          {.name = "heli", .clip = "ambience_clip", .loop = true}});
  Frames(1);
  m.Play("Ambience");
  m.Play("heli");
  m.Stop("heli");
  EXPECT_TRUE(m.sounds[0].source->isPlaying());
  EXPECT_FALSE(m.sounds[1].source->isPlaying());
}

TEST_F(AudioManagerTest, UnknownNamesWarnAndDoNothingElse) {
  AudioManager& m = Make({{.name = "woosh", .clip = "woosh_clip"}});
  Frames(1);
  m.Play("swish");
  m.Stop("heliCrash");
  EXPECT_EQ(world.log().Count("Sound: swish not found!"), 1u);
  EXPECT_EQ(world.log().Count("Sound: heliCrash not found!"), 1u);
  // No play is recorded, so an unknown name does not fall back to another sound.
  EXPECT_EQ(audio.played().size(), 0u);
  // Names are matched exactly.
  m.Play("Woosh");
  EXPECT_TRUE(world.log().Contains("Sound: Woosh not found!"));
}

}  // namespace
}  // namespace stackup
