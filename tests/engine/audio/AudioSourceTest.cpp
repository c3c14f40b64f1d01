/*
 * Checks how long a source sounds, which plays the audio system records and how loud they are
 * heard. The fixture gives each test a fresh world with an audio system, two registered clips and
 * one source on the object "speaker". A test sets fields on the source, calls Play or PlayOneShot,
 * and steps the world if time matters. It then reads the source itself or the system's record of
 * plays, which keeps entries after the sound has ended. The timing and distance rules are tables
 * of cases run through one body each.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class AudioTest : public test::WorldTest {
 protected:
  // These initialise in the order written, after the base: the system is installed before the
  // source that plays through it is added.
  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));
  GameObject& go = world.CreateObject("speaker");
  AudioSource& src = go.AddComponent<AudioSource>();

  AudioTest() {
    // Lengths in seconds; the times stepped in the tests are chosen around 0.5 and 2.0.
    audio.RegisterClip("shot", 0.5f);
    audio.RegisterClip("ambience", 2.0f);
  }
};

// --- how long things play ------------------------------------------------------------------------

struct Timing {
  const char* name;
  bool oneShot;
  bool loop;
  float pitch;
  float after;     // seconds stepped
  bool playing;    // still sounding then
};

class AudioTiming : public AudioTest, public ::testing::WithParamInterface<Timing> {};

// The loop flag is set for one-shots too, since one case shows that they ignore it.
TEST_P(AudioTiming, ClipsEndAfterTheirLengthUnlessLooping) {
  const Timing& c = GetParam();
  src.pitch = c.pitch;
  src.loop = c.loop;
  if (c.oneShot) {
    // The second argument is a volume, not a length.
    src.PlayOneShot("shot", 0.5f);
  } else {
    src.clip = "shot";
    src.Play();
  }
  Seconds(c.after);
  EXPECT_EQ(src.isPlaying(), c.playing);
}

// Pitch divides the 0.5 s length: at pitch 2 the clip lasts 0.25 s and is silent by 0.3, at pitch
// 0.5 it lasts 1 s and still sounds at 0.9. The looping case waits ten lengths.
INSTANTIATE_TEST_SUITE_P(Cases, AudioTiming,
                         ::testing::Values(Timing{"clip before its end", false, false, 1, 0.4f, true},
                                           Timing{"clip after its end", false, false, 1, 0.6f, false},
                                           Timing{"one-shot before its end", true, false, 1, 0.4f, true},
                                           Timing{"one-shot after its end", true, false, 1, 0.6f, false},
                                           Timing{"one-shots never loop", true, true, 1, 0.6f, false},
                                           Timing{"looping clip", false, true, 1, 5.0f, true},
                                           Timing{"double pitch halves the length", false, false, 2, 0.3f, false},
                                           Timing{"half pitch doubles it", false, false, 0.5f, 0.9f, true}),
                         [](const auto& param) {
                           // GoogleTest takes no spaces or hyphens in a case name, so "one-shot
                           // after its end" becomes one_shot_after_its_end. Names must still
                           // differ after the replacement.
                           std::string n = param.param.name;
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // negative values.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// 2.5 s into a 2 s loop is 0.5 s. On the scaled clock only 0.625 s would have passed, which the
// tolerance tells apart.
TEST_F(AudioTest, LoopWrapsAndClipsRunInRealTime) {
  src.clip = "ambience";
  src.loop = true;
  src.Play();
  world.time().SetTimeScale(0.25f);  // slow motion does not slow sound
  Seconds(2.5f);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 0.5f, 0.02f);
}

TEST_F(AudioTest, PlayRestartsInsteadOfStackingAndStopEndsEverything) {
  src.clip = "ambience";
  src.loop = true;
  src.Play();
  Seconds(1.0f);
  src.Play();
  EXPECT_EQ(src.time(), 0.0f);
  src.PlayOneShot("shot");
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  // Both starts of the loop are counted, and Stop does not take them back.
  EXPECT_EQ(audio.CountPlayed("ambience"), 2u);
}

// --- what was heard --------------------------------------------------------------------------------

// Plays a clip from Update on a chosen frame, as game code does.
struct PlaysOnFrame : Behaviour<PlaysOnFrame> {
  std::uint64_t frame = 0;
  void Update() override {
    // The source is used without a null check, so the object must carry one.
    if (world().time().frameCount() == frame) gameObject().GetComponent<AudioSource>()->PlayOneShot("shot", 0.8f);
  }
};

TEST_F(AudioTest, StartedThisFrameListsOnlyTheLastFramesSounds) {
  go.AddComponent<PlaysOnFrame>().frame = 3;
  // Frames count from 0: these three are 0, 1 and 2, and the sound starts in the fourth, frame 3.
  Frames(3);
  EXPECT_TRUE(audio.StartedThisFrame().empty());
  Frames(1);
  const auto started = audio.StartedThisFrame();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].clip, "shot");
  EXPECT_EQ(started[0].object, "speaker");
  EXPECT_EQ(started[0].frame, 3u);
  EXPECT_TRUE(started[0].oneShot);
  EXPECT_FLOAT_EQ(started[0].volume, 0.8f);
  Frames(1);
  EXPECT_TRUE(audio.StartedThisFrame().empty());
  EXPECT_EQ(audio.played().size(), 1u);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipEachTimeTheSourceIsEnabled) {
  GameObject& o = world.CreateObject("pooled");
  // The object is inactive while the source is added, so the clip is set before the source first
  // wakes.
  o.SetActive(false);
  auto& s = o.AddComponent<AudioSource>();
  s.clip = "shot";
  o.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  o.SetActive(false);  // deactivation silences it
  EXPECT_FALSE(s.isPlaying());
  o.SetActive(true);
  EXPECT_EQ(audio.CountPlayed("shot"), 2u);
}

TEST_F(AudioTest, RefusedPlaysLogOnceAndPlayNothing) {
  src.Play();  // no clip
  src.Play();
  src.SetEnabled(false);
  // With a clip set, the next two refusals can only come from the disabled state; Play and
  // PlayOneShot share one log line.
  src.clip = "shot";
  src.Play();
  src.PlayOneShot("shot");
  EXPECT_EQ(world.log().Count("Play without a clip"), 1u);
  EXPECT_EQ(world.log().Count("cannot play while disabled"), 1u);
  EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioTest, UnknownClipPlaysForTheDefaultLengthWithOneLogLine) {
  src.clip = "mystery";
  src.Play();
  src.Play();
  EXPECT_EQ(world.log().Count("'mystery' is not in the clip table"), 1u);
  // The second Play restarted the clip, so its full length is waited from here.
  Seconds(AudioSystem::kUnknownClipLength + 0.1f);
  EXPECT_FALSE(src.isPlaying());
}

struct Hearing {
  float spatialBlend;
  float distance;
  float expected;
};

class AudioHearing : public AudioTest, public ::testing::WithParamInterface<Hearing> {};

TEST_P(AudioHearing, VolumeFadesLinearlyBetweenMinAndMaxDistance) {
  const Hearing& c = GetParam();
  src.volume = 0.8f;
  src.minDistance = 1.0f;
  src.maxDistance = 11.0f;
  src.spatialBlend = c.spatialBlend;
  // The source stays at the origin, so x is the distance.
  EXPECT_NEAR(src.VolumeAt({c.distance, 0, 0}), c.expected, 1e-5f);
}

// At 6 the fade is (11 - 6) / (11 - 1) = 0.5, giving 0.4. Blend 0.5 at 11 mixes the full 0.8 with
// 0, again 0.4.
INSTANTIATE_TEST_SUITE_P(Cases, AudioHearing,
                         ::testing::Values(Hearing{0.0f, 100.0f, 0.8f},  // 2D: the same everywhere
                                           Hearing{1.0f, 0.5f, 0.8f}, Hearing{1.0f, 6.0f, 0.4f},
                                           Hearing{1.0f, 11.0f, 0.0f}, Hearing{0.5f, 11.0f, 0.4f}));

TEST_F(AudioTest, ListenerAndMixerGroupShapeWhatIsHeard) {
  AudioMixerGroup& sfx = audio.MixerGroup("SFX");
  // Asking twice gives the same group, whereas FindMixerGroup does not create a missing one.
  EXPECT_EQ(&audio.MixerGroup("SFX"), &sfx);
  EXPECT_EQ(audio.FindMixerGroup("Music"), nullptr);
  sfx.volume = 0.5f;
  src.outputAudioMixerGroup = &sfx;
  src.spatialBlend = 1.0f;
  src.maxDistance = 10.0f;
  GameObject& ears = world.CreateObject("camera");
  ears.AddComponent<AudioListener>();
  ears.transform().SetPosition({5.5f, 0, 0});  // half-way between 1 and 10 m
  src.PlayOneShot("shot");
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_EQ(audio.played()[0].mixerGroup, "SFX");
  // Distance gives (10 - 5.5) / 9 = 0.5 and the group another 0.5.
  EXPECT_NEAR(audio.played()[0].heard, 0.25f, 1e-5f);
  sfx.mute = true;
  EXPECT_EQ(src.VolumeAt(ears.transform().position()), 0.0f);
}

TEST_F(AudioTest, ClipTableFileIsTakenWholeOrNotAtAll) {
  // The process id keeps test runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("stackup_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary, closed at the end of its statement, so the file is complete before
  // it is loaded.
  std::ofstream(dir / "good.json") << R"({"clips": {"heli": 12.5, "woosh": 0.4}})";
  // "swish" is valid on its own; its absence later shows that nothing was kept from the refused
  // file.
  std::ofstream(dir / "bad.json") << R"({"clips": {"swish": 0.3, "broken": -1}})";
  EXPECT_TRUE(audio.LoadClipTable(dir / "good.json"));
  EXPECT_FLOAT_EQ(audio.ClipLength("heli"), 12.5f);
  EXPECT_FALSE(audio.LoadClipTable(dir / "bad.json"));
  EXPECT_FALSE(audio.HasClip("swish"));
  EXPECT_EQ(world.log().Count("bad.json:1: clips.broken: a clip's length must be above 0 seconds"), 1u);
  EXPECT_FALSE(audio.LoadClipTable(dir / "absent.json"));
  EXPECT_EQ(world.log().Count("absent.json: cannot open the clip table"), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace stackup
