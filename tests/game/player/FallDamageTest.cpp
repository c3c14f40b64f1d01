// Drag by ground, air and rope; the last safe position; damage from free falls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

class FallDamageTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SpawnPlayer();
    Ground().AddObject(GroundMarker());
    Frames(2, kExactFrame);
  }

  // Leave the ground and land so that the player's fall timer reads `seconds` on landing.
  // The player reads the ground the controller took in the frame before, so its timer starts
  // a frame after the ground goes and counts the frame in which it sees the ground again.
  void FallFor(float seconds, const std::function<void()>& hold = {}) {
    const int frames = static_cast<int>(std::lround(seconds / kExactFrame));
    Ground().RemoveObject(GroundMarker());
    for (int i = 0; i < frames - 1; ++i) Step(hold);
    Ground().AddObject(GroundMarker());
    Step(hold);
    Step(hold);
  }
  void Step(const std::function<void()>& hold) {
    if (hold) hold();
    Frames(1, kExactFrame);
  }
};

TEST_F(FallDamageTest, OnlyFallsLongerThanPointEightSecondsHurt) {
  const struct {
    float seconds;
    int damage;
  } cases[] = {{0.5f, 0}, {0.796875f, 0}, {0.8125f, 56}, {1.5f, 105}};
  for (const auto& c : cases) {
    player->health = 200;
    FallFor(c.seconds);
    EXPECT_EQ(200 - player->health, c.damage) << c.seconds << " s";
    EXPECT_EQ(player->fallDamageTimer, 0.0f);
  }
}

TEST_F(FallDamageTest, NoDamageOnTheRopeInAVaultOrWithLookLocked) {
  const struct {
    const char* name;
    std::function<void()> hold;
  } cases[] = {
      {"rappelling", [this] { player->IsRappelling = true; }},
      {"vaulting", [this] { player->Vaulting = true; }},
      {"look locked", [this] { controller->canrotate = false; }},
  };
  for (const auto& c : cases) {
    player->health = 200;
    FallFor(1.5f, c.hold);
    EXPECT_EQ(player->health, 200) << c.name;
    player->IsRappelling = player->Vaulting = false;
    controller->canrotate = true;
  }
}

TEST_F(FallDamageTest, DragFollowsGroundAirAndRope) {
  Rigidbody& body = *player->rb;
  EXPECT_FLOAT_EQ(body.drag(), player->dragGround);
  Ground().RemoveObject(GroundMarker());
  Frames(3, kExactFrame);
  EXPECT_FLOAT_EQ(body.drag(), player->dragAir);
  player->OnRappel = true;
  Frames(1, kExactFrame);
  EXPECT_FLOAT_EQ(body.drag(), 0.2f);
  player->Rappel_ForwardDetect->AddObject(GroundMarker());
  Frames(1, kExactFrame);
  EXPECT_FLOAT_EQ(body.drag(), 2.0f);
}

TEST_F(FallDamageTest, TheSafePositionIsTakenOnGroundEveryTwoSeconds) {
  const Vec3 first = player->lastGroundedPos;
  EXPECT_EQ(first, player->transform().position());
  player->transform().SetPosition({5, 1, 5});
  Seconds(1.0f, kExactFrame);
  EXPECT_EQ(player->lastGroundedPos, first);
  Seconds(1.2f, kExactFrame);
  EXPECT_EQ(player->lastGroundedPos, (Vec3{5, 1, 5}));
  // Airborne, the timer runs out but nothing is taken until the feet touch again.
  Ground().RemoveObject(GroundMarker());
  player->transform().SetPosition({9, 1, 9});
  Seconds(3.0f, kExactFrame);
  EXPECT_EQ(player->lastGroundedPos, (Vec3{5, 1, 5}));
  Ground().AddObject(GroundMarker());
  Frames(3, kExactFrame);
  EXPECT_EQ(player->lastGroundedPos, (Vec3{9, 1, 9}));
}

}  // namespace
}  // namespace stackup::test
