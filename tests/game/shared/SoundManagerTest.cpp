// Footstep players: a random clip of their own, the noise alert, the one-off near the player.
#include "game/shared/SoundManager.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/shared/SoundAlertReceiver.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// Stands for the object's area effect: remembers the radius of every noise.
class AlertProbe : public Behaviour<AlertProbe>, public SoundAlertReceiver {
 public:
  // The list keeps one entry per call, so comparing it with a one-element vector checks the number
  // of alerts as well as the radius.
  void SoundAlert(float radius) override { radii.push_back(radius); }
  std::vector<float> radii;
};

class SoundManagerTest : public test::WorldTest {
 protected:
  // Installed by a member initializer, which runs before the constructor body below registers the
  // clips.
  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));

  SoundManagerTest() {
    for (const char* c : {"step1", "step2", "step3", "door"}) audio.RegisterClip(c, 0.3f);
  }

  // An object with an audio source and a footstep player, built before it wakes.
  SoundManager& Make(GameObject& go, bool withAlert) {
    // The source, the optional probe and the footstep player wake together at the end of the
    // function, so the player can find the other two on its object whatever the order of adding
    // them.
    auto scope = world.Construct();
    AudioSource& src = go.AddComponent<AudioSource>();
    // Keeps the source from playing by itself, so each entry in played() comes from the code under
    // test.
    src.playOnAwake = false;
    if (withAlert) go.AddComponent<AlertProbe>();
    SoundManager& s = go.AddComponent<SoundManager>();
    s.clips = {"step1", "step2", "step3"};
    return s;
  }
};

TEST_F(SoundManagerTest, AStepPlaysOneOfItsClipsAndAlertsWithinItsRange) {
  GameObject& hostile = world.CreateObject("hostile");
  SoundManager& steps = Make(hostile, true);
  // Set after the component has woken, so the range must be read when the step sounds and not
  // fixed earlier.
  steps.soundRange = 6.0f;
  Frames(1);
  steps.PlaySound();
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_EQ(audio.played().back().object, "hostile");
  EXPECT_NE(audio.played().back().clip.find("step"), std::string::npos);
  EXPECT_EQ(hostile.GetComponent<AlertProbe>()->radii, std::vector<float>{6.0f});
}

TEST_F(SoundManagerTest, TheDefaultRangeIsTwoMetres) {
  GameObject& ally = world.CreateObject("ally");
  SoundManager& steps = Make(ally, true);
  Frames(1);
  steps.PlaySound();
  EXPECT_EQ(ally.GetComponent<AlertProbe>()->radii, std::vector<float>{2.0f});
}

// The alert goes to a receiver on the same object only. The probe sits on a different object and
// must hear nothing, and soundcam stays false where no receiver was found.
TEST_F(SoundManagerTest, WithoutAnAreaEffectItPlaysAndAlertsNobody) {
  GameObject& quiet = world.CreateObject("quiet");
  GameObject& other = world.CreateObject("other");
  SoundManager& steps = Make(quiet, false);
  {
    auto scope = world.Construct();
    other.AddComponent<AlertProbe>();
  }
  Frames(1);
  EXPECT_FALSE(steps.soundcam);
  steps.PlaySound();
  EXPECT_EQ(audio.played().size(), 1u);
  EXPECT_TRUE(other.GetComponent<AlertProbe>()->radii.empty());
}

TEST_F(SoundManagerTest, ClipsAreDrawnFromTheWholeListAndNothingElse) {
  GameObject& player = world.CreateObject("player");
  SoundManager& steps = Make(player, false);
  Frames(1);
  std::map<std::string, int> heard;
  // With three clips and 300 draws each is expected 100 times, with a standard deviation of about
  // 8. The floor of 60 lies nearly five deviations below, so a uniform draw practically always
  // passes while a clip that is favoured or left out shows up.
  for (int i = 0; i < 300; ++i) {
    steps.PlaySound();
    ++heard[audio.played().back().clip];
  }
  ASSERT_EQ(heard.size(), 3u);
  for (const auto& [clip, n] : heard) {
    EXPECT_TRUE(clip == "step1" || clip == "step2" || clip == "step3") << clip;
    EXPECT_GT(n, 60) << clip;  // about 100 each when uniform
  }
}

// An empty clip list makes PlaySound a no-op: no sound and no alert, even with a receiver present.
// The second call checks that the warning is not repeated with every step.
TEST_F(SoundManagerTest, NoClipsWarnsOnceAndStaysSilent) {
  GameObject& go = world.CreateObject("bare");
  SoundManager& steps = Make(go, true);
  steps.clips.clear();
  Frames(1);
  steps.PlaySound();
  steps.PlaySound();
  EXPECT_EQ(world.log().Count("has no clips"), 1u);
  EXPECT_EQ(audio.played().size(), 0u);
  EXPECT_TRUE(go.GetComponent<AlertProbe>()->radii.empty());
}

// The near-player sound: once, when the player comes closer than 4 m.
TEST_F(SoundManagerTest, NearThePlayerItSoundsOnceWhenCloserThanFourMetres) {
  GameObject& door = world.CreateObject("door");
  GameObject& player = world.CreateObject("player");
  SoundManager& s = Make(door, false);
  // The near-player sound is the audio source's own clip, not one drawn from the footstep list, so
  // the two can be counted apart by name.
  door.GetComponent<AudioSource>()->clip = "door";
  s.PlayNearPlayer = true;
  s.player = &player;

  struct Step {
    float distance;
    std::size_t playedAfter;
  };
  // The door stays at the origin, so the player's x is the distance. Exactly 4 m is not close
  // enough and 3.99 m is. Going out to 8 m and back to 2 m must not arm it again, so the count
  // stays at 1.
  const Step walk[] = {{10.0f, 0}, {4.0f, 0}, {3.99f, 1}, {1.0f, 1}, {8.0f, 1}, {2.0f, 1}};
  for (const Step& step : walk) {
    player.transform().SetPosition({step.distance, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(audio.CountPlayed("door"), step.playedAfter) << "at " << step.distance << " m";
  }
  EXPECT_TRUE(s.soundPlayed);
}

TEST_F(SoundManagerTest, NearPlayerSoundIsOffUnlessAsked) {
  GameObject& door = world.CreateObject("door");
  GameObject& player = world.CreateObject("player");
  SoundManager& s = Make(door, false);
  door.GetComponent<AudioSource>()->clip = "door";
  s.player = &player;
  // Both objects are at the same spot, well inside the 4 m, so only the unset PlayNearPlayer keeps
  // the door silent.
  Frames(3);
  EXPECT_EQ(audio.CountPlayed("door"), 0u);
  EXPECT_FALSE(s.soundPlayed);
}

}  // namespace
}  // namespace stackup
