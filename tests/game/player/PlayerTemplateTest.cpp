// The shipped editor values, the strictness of their file, and what the template builds.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/Player.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/PlayerValues.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

constexpr const char* kGood = R"({
  "body": {"mass": 10, "radius": 0.35, "height": 2.0, "friction": 0},
  "walking": {"currentSpeed": 800, "gravityForce": 40, "dragGround": 15, "dragAir": 0.5},
  "camera": {"eyeHeight": 0.7, "fieldOfView": 60, "farClipPlane": 45},
  "look": {"MinimumX": -90, "MaximumX": 90},
  "probes": {
    "DetectGround": {"center": [0, -1, 0], "size": [0.5, 0.2, 0.5], "tag": "Wall"},
    "DetectStair": {"center": [0, -0.75, 0.45], "size": [0.4, 0.3, 0.3], "tag": "Wall"},
    "detectRevive": {"center": [0, 0, 1], "size": [1, 2, 1], "tag": "DownedPlayer"},
    "flash_detect": {"center": [0, 0, 15], "size": [20, 10, 30], "tag": "Flashbang"},
    "Rappel_ForwardDetect": {"center": [0, 0.3, 0.5], "size": [0.4, 0.6, 0.3], "tag": "Wall"}
  },
  "sway": {"mouseamount": 0.1, "amount": 0.02, "amountZ": 0.02, "Smooth": 3},
  "shakers": {"camshake": {"position": [0.15, 0.15, 0.15], "rotation": [1, 1, 1]},
              "camshake_damage": {"position": [0.1, 0.1, 0.1], "rotation": [2, 2, 2]}},
  "footsteps": {"clips": ["step_a", "step_b"], "soundRange": 2}
})";

// Changes the first match only. A pattern that is not found counts as a test failure, because the
// text would otherwise come back unchanged and a case meant to be bad would be parsed as a good
// one.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Only loose checks on purpose: the shipped numbers can be tuned without touching this test, as
// long as the player can walk and has footstep clips.
TEST(PlayerValues, TheShippedFileLoads) {
  PlayerValues v;
  const LoadStatus s = LoadPlayerValues(DefaultPlayerValuesPath(), v);
  ASSERT_TRUE(s) << s.message;
  EXPECT_GT(v.currentSpeed, 0.0f);
  EXPECT_FALSE(v.footstepClips.empty());
}

// One value of each shape is read back: a number, a tag, a vector and a list of names.
TEST(PlayerValues, AGoodTextIsReadWhole) {
  PlayerValues v;
  ASSERT_TRUE(ParsePlayerValues(kGood, "player.json", v));
  EXPECT_FLOAT_EQ(v.currentSpeed, 800.0f);
  EXPECT_EQ(v.detectRevive.tag, "DownedPlayer");
  EXPECT_EQ(v.flash_detect.size, (Vec3{20, 10, 30}));
  EXPECT_EQ(v.footstepClips, (std::vector<std::string>{"step_a", "step_b"}));
}

// A player built when the file does not load uses the built-in values: they must be the
// shipped ones, or that player could not stand (no ground probe) nor walk.
TEST(PlayerValues, TheBuiltInValuesAreTheShippedOnes) {
  PlayerValues shipped;
  shipped.mass = -1;  // so a file that loads nothing cannot pass
  const LoadStatus s = LoadPlayerValues(DefaultPlayerValuesPath(), shipped);
  ASSERT_TRUE(s) << s.message;
  EXPECT_TRUE(PlayerValues{} == shipped) << "update the built-in values in PlayerValues.h with player.json";
}

// Parsing is all or nothing. In the row with dragGround 60 the currentSpeed of 800 on the same
// line is valid, yet it must not reach the caller's values. Where a misspelt key is both missing
// and unknown, as with dragAirr, the missing key is the one reported.
TEST(PlayerValues, BadTextsFailWithTheirPlaceAndLeaveTheValuesAlone) {
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"not JSON", "{ body: ", "1:3: syntax error while parsing object key - invalid literal; last read: '{ b'; expected string literal"},
      {"missing value", Replace(kGood, R"("dragAir": 0.5)", R"("dragAirr": 0.5)"), "3: walking: missing key \"dragAir\""},
      {"unknown value", Replace(kGood, R"("Smooth": 3)", R"("Smooth": 3, "Smoth": 3)"), "13: sway.Smoth: unknown key \"Smoth\" (known here: Smooth, amount, amountZ, mouseamount)"},
      {"wrong type", Replace(kGood, R"("mass": 10)", R"("mass": "heavy")"), "2: body.mass: expected a number, found a text"},
      {"out of range", Replace(kGood, R"("dragGround": 15)", R"("dragGround": 60)"),
       "3: walking.dragGround: number out of range"},
      {"short vector", Replace(kGood, R"("size": [0.5, 0.2, 0.5])", R"("size": [0.5, 0.2])"),
       "7: probes.DetectGround.size: expected [x, y, z]"},
      {"capsule too short", Replace(kGood, R"("height": 2.0)", R"("height": 0.5)"),
       "2: body.height: must be at least twice body.radius"},
      {"pitch limits crossed", Replace(kGood, R"("MinimumX": -90)", R"("MinimumX": 95)"),
       "5: look.MinimumX: number out of range"},
  };
  for (const auto& c : cases) {
    PlayerValues v;
    // A marker that differs from the 800 in the text, so any write by a failed parse shows up.
    v.currentSpeed = 1.5f;
    const LoadStatus s = ParsePlayerValues(c.text, "player.json", v);
    EXPECT_FALSE(s) << c.name;
    // The whole message is compared, source name and line included, so rewording a parser message
    // or adding a key to the "sway" group means updating the table.
    EXPECT_EQ(s.message, std::string("player.json:") + c.message) << c.name;
    EXPECT_FLOAT_EQ(v.currentSpeed, 1.5f) << c.name;
  }
}

// The path appears as it was passed in, without a line number, since no text was read.
TEST(PlayerValues, AMissingFileSaysSo) {
  PlayerValues v;
  const LoadStatus s = LoadPlayerValues("/nonexistent/player.json", v);
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message, "/nonexistent/player.json: cannot open the player values");
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PlayerTemplateTest : public PlayerTest {};

TEST_F(PlayerTemplateTest, TheTemplateWiresBodyProbesRigAndShakers) {
  SpawnPlayer();
  EXPECT_EQ(player->gameObject().tag(), "Player");
  EXPECT_EQ(player->gameObject().layer(), world.layers().NameToLayer("Player"));
  ASSERT_TRUE(player->rb);
  // Compared with the loaded values and not with literals, so that editing the player file does
  // not break the test.
  EXPECT_FLOAT_EQ(player->rb->mass(), values.mass);
  EXPECT_TRUE(player->rb->freezeRotation());
  ASSERT_TRUE(player->cc);
  EXPECT_FLOAT_EQ(player->cc->radius(), values.radius);
  // The player and its controller point at each other, and both directions are checked because
  // each side reaches the other through its own field.
  EXPECT_EQ(player->rbfps.get(), controller);
  EXPECT_EQ(controller->player.get(), player);
  const struct {
    const char* name;
    DetectObstruction* probe;
    const char* tag;
  } probes[] = {
      {"ground", controller->DetectGround.get(), "Wall"},
      {"stair", controller->DetectStair.get(), "Wall"},
      {"revive", player->detectRevive.get(), "DownedPlayer"},
      {"flash", player->flash_detect.get(), "Flashbang"},
      {"rope wall", player->Rappel_ForwardDetect.get(), "Wall"},
  };
  // The tag decides what a probe reacts to, so a swapped pair of probes would show here. The null
  // check comes first and ends the test, as the next line dereferences the pointer.
  for (const auto& p : probes) {
    ASSERT_NE(p.probe, nullptr) << p.name;
    EXPECT_EQ(p.probe->ObjectTagName, p.tag) << p.name;
  }
  // Being below the camera in the hierarchy, the flash probe turns with the view, pitch included.
  EXPECT_TRUE(player->flash_detect->transform().IsChildOf(player->cam->transform()));
  ASSERT_TRUE(player->cam);
  EXPECT_EQ(controller->cam.get(), player->cam.get());
  // CamRotation is the camera's own object, so turning it pitches the view directly.
  EXPECT_EQ(player->CamRotation.get(), &player->cam->gameObject());
  // Both shakers have to be separate instances, or the damage shake and the ordinary one would
  // share a single set of position and rotation strengths.
  EXPECT_NE(player->camshake.get(), player->camshake_damage.get());
  EXPECT_TRUE(player->camshake && player->camshake_damage);
  // The lean, weapon and hand animators have their graphs.
  for (Animator* a : {player->LeanCamera.get(), player->LeanWeapon.get(), player->GadgetsAnim.get()}) {
    // Build loads the animator graphs before it registers the templates. A null graph here means
    // that an animator was left without one, although the component itself exists.
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->runtimeAnimatorController(), nullptr);
  }
  EXPECT_TRUE(player->wep);
  EXPECT_TRUE(player->footstepAudio);
  EXPECT_TRUE(player->soundCamshake);
}

}  // namespace
}  // namespace stackup::test
