// Walking on a real physics World with the template's editor values: the speed it settles
// at, how fast it gets there and how fast it stops; diagonal and sideways walking; stairs;
// footsteps through the frame; the last safe position after a fall out of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/GunScript.h"
#include "game/player/OutOfBoundTrigger.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class WalkingTest : public PlayerTest {
 protected:
  void SetUp() override {
    Build(true);
    Box({0, -0.5f, 0}, {80, 1, 80});  // floor, top at 0
    SpawnPlayer({0, 1.0f, 0});
    Seconds(1.0f);  // settle on the floor
  }

  float HorizontalSpeed() const {
    const Vec3 v = player->rb->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }

  // Horizontal speed after each frame of holding the stick at (h, v) for `seconds`.
  std::vector<float> Hold(float h, float v, float seconds) {
    keys->SetAxis(Axis::Horizontal, h);
    keys->SetAxis(Axis::Vertical, v);
    std::vector<float> speeds;
    for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i) {
      world.Step(frame);
      speeds.push_back(HorizontalSpeed());
    }
    return speeds;
  }
  float frame = kDt;  // the frame time Hold steps with
  static float Mean(const std::vector<float>& s, std::size_t from) {
    float sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += s[i];
    return sum / static_cast<float>(s.size() - from);
  }
  // Seconds until the speed first reaches at least `level` (or the whole span).
  float TimeToReach(const std::vector<float>& s, float level) const {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] >= level) return static_cast<float>(i + 1) * frame;
    return static_cast<float>(s.size()) * frame;
  }
  float TimeToFall(const std::vector<float>& s, float level) const {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] <= level) return static_cast<float>(i + 1) * frame;
    return static_cast<float>(s.size()) * frame;
  }
};

// The walk feels the same whatever the frame rate: the force is added per frame, the drag
// per physics step, so the values are chosen to hold at 30, 60 and 120 frames a second.
class WalkingAtFrameRate : public WalkingTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WalkingTest::SetUp();
    frame = 1.0f / static_cast<float>(GetParam());
  }
};

TEST_P(WalkingAtFrameRate, WalkingSettlesBetweenThreeAndFiveMetresASecondQuicklyAndStopsQuickly) {
  ASSERT_TRUE(controller->m_IsGrounded);
  const std::vector<float> walk = Hold(0, 1, 3.0f);
  const float steady = Mean(walk, walk.size() - static_cast<std::size_t>(GetParam()));
  EXPECT_GE(steady, 3.0f);
  EXPECT_LE(steady, 5.0f);
  EXPECT_LE(TimeToReach(walk, 0.9f * steady), 0.5f);
  const std::vector<float> stop = Hold(0, 0, 1.0f);
  EXPECT_LE(TimeToFall(stop, 0.05f), 0.3f);
  EXPECT_LT(HorizontalSpeed(), 0.05f);
  RecordProperty("steady_speed", std::to_string(steady));
  RecordProperty("time_to_90_percent", std::to_string(TimeToReach(walk, 0.9f * steady)));
  RecordProperty("time_to_stop", std::to_string(TimeToFall(stop, 0.05f)));
  std::printf("walking at %d frames a second: steady %.2f m/s, 90%% in %.3f s, stopped in %.3f s\n", GetParam(), steady,
              TimeToReach(walk, 0.9f * steady), TimeToFall(stop, 0.05f));
}

INSTANTIATE_TEST_SUITE_P(Rates, WalkingAtFrameRate, ::testing::Values(30, 60, 120),
                         [](const auto& p) { return std::to_string(p.param) + "fps"; });

TEST_F(WalkingTest, DiagonalAndSidewaysWalkingAreNoFasterThanForward) {
  const float forward = Mean(Hold(0, 1, 2.0f), 60);
  Hold(0, 0, 1.0f);
  const struct {
    const char* name;
    float h, v;
  } cases[] = {{"diagonal", 1, 1}, {"sideways", 1, 0}, {"backward and left", -1, -1}};
  for (const auto& c : cases) {
    const float speed = Mean(Hold(c.h, c.v, 2.0f), 60);
    EXPECT_NEAR(speed, forward, 0.03f * forward) << c.name;
    Hold(0, 0, 1.0f);
  }
}

TEST_F(WalkingTest, TurningTheViewTurnsTheWalkWithIt) {
  Hold(0, 1, 2.0f);
  // One frame of look drag: 45 degrees to the right at the stored sensitivity of 2.
  keys->SetAxis(Axis::MouseX, 22.5f);
  world.Step(kDt);
  keys->SetAxis(Axis::MouseX, 0.0f);
  const Vec3 v = player->rb->velocity();
  EXPECT_NEAR(std::atan2(v.x, v.z) * mathf::kRad2Deg, 45.0f, 2.0f);
  EXPECT_NEAR(player->transform().eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(WalkingTest, AimingWalksAtAThird) {
  const float walking = Mean(Hold(0, 1, 2.0f), 60);
  gunScript->Aiming = true;
  const float aiming = Mean(Hold(0, 1, 2.0f), 60);
  // The ground's friction takes a fixed share of the push, so a third of the push is a bit less.
  RecordProperty("aiming_share", std::to_string(aiming / walking));
  EXPECT_LT(aiming, 0.36f * walking);
  EXPECT_GT(aiming, 0.2f * walking);
}

TEST_F(WalkingTest, FootstepsSoundEveryHalfSecondWalkingAndEverySecondAiming) {
  const struct {
    bool aiming;
    float interval;
  } cases[] = {{false, 0.5f}, {true, 1.0f}};
  for (const auto& c : cases) {
    gunScript->Aiming = c.aiming;
    Hold(0, 1, 1.0f);
    audio->ClearPlayed();
    Hold(0, 1, 4.0f);
    std::vector<std::uint64_t> frames;
    for (const AudioPlay& p : audio->played())
      if (p.object == "Player") frames.push_back(p.frame);
    ASSERT_GE(frames.size(), 3u) << "aiming " << c.aiming;
    for (std::size_t i = 1; i < frames.size(); ++i)
      EXPECT_NEAR(static_cast<float>(frames[i] - frames[i - 1]) * kDt, c.interval, 1.5f * kDt) << "aiming " << c.aiming;
    Hold(0, 0, 1.0f);
  }
}

TEST_F(WalkingTest, NoFootstepsWhileTheLockIsSet) {
  Hold(0, 1, 1.0f);
  player->IsAction = true;
  audio->ClearPlayed();
  Hold(0, 1, 2.0f);
  EXPECT_TRUE(audio->played().empty());
}

TEST_F(WalkingTest, TheStairPushCarriesTheBodyUpAFlight) {
  // Eight 0.2 m steps, 0.3 m deep, starting 2 m ahead.
  for (int i = 0; i < 8; ++i) {
    const float h = 0.2f * static_cast<float>(i + 1);
    Box({0, h / 2, 2.15f + 0.3f * static_cast<float>(i)}, {3, h, 0.3f});
  }
  Box({0, 0.8f, 14.4f}, {3, 1.6f, 20});  // a long landing at the top
  Hold(0, 1, 3.0f);
  EXPECT_GT(player->transform().position().y, 1.0f + 1.5f);
  EXPECT_GT(player->transform().position().z, 5.0f);
}

TEST_F(WalkingTest, FallingOutOfTheMapReturnsToTheLastSafePosition) {
  GameObject& below = world.CreateObject("OutOfBounds");
  below.transform().SetPosition({0, -20, 0});
  below.AddComponent<BoxCollider>(Vec3{}, Vec3{400, 2, 400}).SetIsTrigger(true);
  below.AddComponent<OutOfBoundTrigger>();
  Seconds(2.5f);  // a safe position is taken on the floor
  const Vec3 safe = player->lastGroundedPos;
  player->health = 1000;
  player->transform().SetPosition({100, 5, 100});  // past the floor's edge
  Seconds(4.0f);
  EXPECT_LE(player->health, 500);
  EXPECT_LT(Distance(player->transform().position(), safe), 1.0f);
}

}  // namespace
}  // namespace stackup::test
