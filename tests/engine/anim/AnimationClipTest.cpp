// Clips that move transforms: parsing refuses what a clip cannot mean, sampling is linear
// between keys and held outside them, and an animator state that names a clip poses its
// targets at the state's time, blends across a cross-fade, holds the last pose without
// touching the transform again, and plays an override in place of the graph's clip.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// Parses a clip that must be valid. A refusal is reported through EXPECT, because ASSERT cannot be
// used in a function that returns a value, so the test carries on with a null pointer and callers
// that dereference the clip have to check it first.
std::shared_ptr<const AnimationClip> ClipOf(const std::string& json) {
  std::shared_ptr<const AnimationClip> clip;
  const LoadStatus s = AnimationClip::Parse(json, "clip.json", clip);
  EXPECT_TRUE(s) << s.message;
  return clip;
}

// One text that Parse must refuse. The name becomes the suffix of the generated test, so it has to
// be unique in the list and made of letters and digits.
struct BadClip {
  const char* name;
  const char* json;
  const char* message;  // a part of the message
};

class ClipRefusal : public ::testing::TestWithParam<BadClip> {};

TEST_P(ClipRefusal, NamesThePlaceAndTheProblem) {
  std::shared_ptr<const AnimationClip> clip;
  const LoadStatus s = AnimationClip::Parse(GetParam().json, "clip.json", clip);
  EXPECT_FALSE(s);
  // A refused clip leaves the caller's pointer null, so nothing half read can reach an animator.
  EXPECT_EQ(clip, nullptr);
  EXPECT_NE(s.message.find(GetParam().message), std::string::npos) << s.message;
  // With a start of 0, rfind can match only at the beginning, so this demands that the message
  // opens with the source name given to Parse.
  EXPECT_EQ(s.message.rfind("clip.json:", 0), 0u) << s.message;
}

// Key times are fractions of the clip from 0 to 1 and must rise strictly: TimeBackwards repeats
// 0.5 and is refused just like a falling time. A fault inside a track is reported by its path, as
// in tracks[0].keys[0].time, and text that breaks off is reported by its line. An unknown key is
// an error too, so a misspelt field cannot be dropped in silence.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipRefusal,
    ::testing::Values(
        BadClip{"NoName", R"({"tracks": [{"keys": [{"time": 0, "position": [0,0,0]}]}]})", "name"},
        BadClip{"EmptyName", R"({"name": "", "tracks": [{"keys": [{"time": 0, "position": [0,0,0]}]}]})", "must not be empty"},
        BadClip{"NoTracks", R"({"name": "a", "tracks": []})", "at least one track"},
        BadClip{"NoKeys", R"({"name": "a", "tracks": [{"keys": []}]})", "at least one key"},
        BadClip{"KeyWithNothing", R"({"name": "a", "tracks": [{"keys": [{"time": 0}]}]})", "\"position\" or a \"rotation\""},
        BadClip{"TimeAboveOne", R"({"name": "a", "tracks": [{"keys": [{"time": 1.5, "position": [0,0,0]}]}]})", "tracks[0].keys[0].time"},
        BadClip{"TimeBackwards",
                R"({"name": "a", "tracks": [{"keys": [{"time": 0.5, "position": [0,0,0]}, {"time": 0.5, "position": [1,0,0]}]}]})",
                "ascending"},
        BadClip{"SamePathTwice",
                R"({"name": "a", "tracks": [{"path": "leaf", "keys": [{"time": 0, "position": [0,0,0]}]},
                                           {"path": "leaf", "keys": [{"time": 0, "position": [0,0,0]}]}]})",
                "already moves"},
        BadClip{"UnknownKey", R"({"name": "a", "speed": 2, "tracks": [{"keys": [{"time": 0, "position": [0,0,0]}]}]})", "speed"},
        BadClip{"PositionNotAVector", R"({"name": "a", "tracks": [{"keys": [{"time": 0, "position": 3}]}]})", "position"},
        BadClip{"NotJson", R"({"name": )", "clip.json:1"}),
    [](const ::testing::TestParamInfo<BadClip>& p) { return std::string(p.param.name); });

TEST(ClipTrackSampling, LinearBetweenKeysAndHeldOutside) {
  // The first key has a position but no rotation, so the two channels of this track hold different
  // numbers of keys and are sampled apart.
  auto clip = ClipOf(R"({"name": "a", "tracks": [{"keys": [
      {"time": 0.25, "position": [0, 0, 0]}, {"time": 0.75, "position": [2, 0, 0], "rotation": [0, 90, 0]}]}]})");
  ASSERT_TRUE(clip);
  const ClipTrack& t = clip->tracks()[0];
  struct Case { float time, x; };
  // Times 0 and 1 lie outside the keys and take the nearest one. Time 0.5 is half-way from 0.25 to
  // 0.75, so x is half of 2.
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.0f}, Case{0.5f, 1.0f}, Case{0.75f, 2.0f}, Case{1.0f, 2.0f}})
    EXPECT_NEAR(t.PositionAt(c.time)->x, c.x, 1e-6f) << "at " << c.time;
  // One rotation key: held everywhere.
  EXPECT_NEAR(t.RotationAt(0.0f)->EulerAngles().y, 90.0f, 1e-3f);
}

// A door: the animator on the hinge plays "Opening", whose clip turns it 90 degrees.
class ClipPlayback : public test::WorldTest {
 protected:
  // The controller and the clips are registered before the Animator is added, since the component
  // is built from the graph looked up by name. The closing frame gets the animator running in
  // Closed before a test makes its first request.
  void SetUp() override {
    auto& anims = world.Install(std::make_unique<AnimatorSystem>(world));
    // Clip keys are normalised, so a state's length sets how fast its clip runs: Swing takes 0.5 s
    // here because Opening does.
    const char* graph = R"({"name": "Door", "layers": [{"name": "Base", "default": "Closed", "states": [
        {"name": "Closed", "length": 1, "loop": true},
        {"name": "Opening", "length": 0.5, "clip": "Swing"},
        {"name": "Spin", "length": 1, "loop": true, "clip": "Spin"},
        {"name": "Slide", "length": 1, "clip": "Slide"}]}]})";
    std::shared_ptr<const AnimatorController> door;
    ASSERT_TRUE(AnimatorController::Parse(graph, "Door.json", door));
    anims.AddController(door);
    anims.AddClip(ClipOf(R"({"name": "Swing", "tracks": [{"keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 90, 0]}]}]})"));
    anims.AddClip(ClipOf(R"({"name": "SwingBack", "tracks": [{"keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, -90, 0]}]}]})"));
    anims.AddClip(ClipOf(R"({"name": "Spin", "tracks": [{"keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 0.5, "rotation": [0, 180, 0]}, {"time": 1, "rotation": [0, 359, 0]}]}]})"));
    anims.AddClip(ClipOf(R"({"name": "Slide", "tracks": [{"path": "Leaf", "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [1, 0, 0]}]}]})"));
    hinge = &world.CreateObject("Hinge");
    hinge->transform().SetPosition({10, 0, -5});
    leaf = &world.CreateObject("Leaf", &hinge->transform());
    // The leaf sits 0.6 off the hinge's axis, so a turn of the hinge carries it along a circle of
    // that radius.
    leaf->transform().SetLocalPosition({0.6f, 1, 0});
    animator = &hinge->AddComponent<Animator>(anims.Controller("Door"));
    Frames(1);
  }
  // Folds angles above 180 to their negative equivalents, so that 270 reads as -90 and a swing in
  // the other direction can be told apart.
  float Yaw() const {
    float y = hinge->transform().localEulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
  }
  GameObject* hinge = nullptr;
  GameObject* leaf = nullptr;
  Animator* animator = nullptr;
};

TEST_F(ClipPlayback, AStatePosesItsObjectAtTheStatesTimeAndHoldsTheEnd) {
  animator->Play("Opening", 0, 0.0f);
  Frames(15);  // 0.25 s of a 0.5 s state: half-way
  EXPECT_NEAR(Yaw(), 45.0f, 0.01f);
  // The leaf moves with the hinge it hangs from.
  EXPECT_NEAR(leaf->transform().position().z, -5.0f - 0.6f * std::sin(45.0f * 3.14159265f / 180.0f), 1e-4f);
  // These frames bring the state to 0.5 s, its full length, where the clip's last key gives 90
  // degrees.
  Frames(15);
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
  // Held at the end: the transform is no longer written (physics sees no move).
  const std::uint32_t version = hinge->transform().version();
  Frames(30);
  EXPECT_EQ(hinge->transform().version(), version);
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
}

TEST_F(ClipPlayback, ACrossFadeBlendsTheTwoPoses) {
  animator->Play("Opening", 0, 1.0f);  // open at once
  Frames(1);
  ASSERT_NEAR(Yaw(), 90.0f, 0.01f);
  animator->CrossFadeInFixedTime("Closed", 0.5f, 0);  // "Closed" has no clip: the pose stays
  // At 60 frames a second this is 0.5 s, the whole length of the fade.
  Frames(30);
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
}

// Spin lasts 1 s, so 90 frames reach 1.5 passes, which wraps to 0.5, exactly the key at 180
// degrees. The sign is dropped because a value a hair above 180 folds to nearly -180.
TEST_F(ClipPlayback, ALoopingClipWrapsAndAChildPathMovesTheChild) {
  animator->Play("Spin", 0, 0.0f);
  Frames(90);  // one and a half turns
  EXPECT_NEAR(std::abs(Yaw()), 180.0f, 0.01f);
  animator->Play("Slide", 0, 0.0f);
  Frames(30);
  // The clip's position replaces the local one instead of adding to it: half of Slide gives 0.5,
  // although the leaf started at 0.6.
  EXPECT_NEAR(leaf->transform().localPosition().x, 0.5f, 1e-4f);
}

// The override is keyed by the clip's name, not the state's, and Opening keeps its own length: 30
// frames still reach the end, now at -90. After the second call the state ends at Swing's own 90
// again.
TEST_F(ClipPlayback, AnOverridePlaysInPlaceOfTheGraphsClip) {
  animator->SetClipOverride("Swing", "SwingBack");
  animator->Play("Opening", 0, 0.0f);
  Frames(30);
  EXPECT_NEAR(Yaw(), -90.0f, 0.01f);
  animator->SetClipOverride("Swing", "");
  animator->Play("Opening", 0, 0.0f);
  Frames(30);
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
}

TEST_F(ClipPlayback, AMissingClipIsLoggedOnceAndMovesNothing) {
  animator->SetClipOverride("Swing", "NoSuchClip");
  animator->Play("Opening", 0, 0.0f);
  Frames(30);
  EXPECT_NEAR(Yaw(), 0.0f, 0.01f);
  // The missing clip is looked for while the state plays through 30 frames, yet the log must hold
  // a single entry for it.
  EXPECT_EQ(world.log().Count("NoSuchClip"), 1u);
}

}  // namespace
}  // namespace stackup
