// The order of the player's frame where it shows, the weapon switch, footsteps through the
// frame, and the avatar's chest parameter.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/WeaponManager.h"
#include "engine/ui/Text.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

// Every test here starts one frame after the spawn, without a physics world, with the action lock
// released and the mission started.
class PlayerFrameTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SpawnPlayer();
  }
};

TEST_F(PlayerFrameTest, SetUpRegistersLocksAndFindsTheHud) {
  EXPECT_EQ(manager->player.get(), player);
  EXPECT_EQ(player->default_speed, values.currentSpeed);
  EXPECT_EQ(player->AllSolids, manager->WallFloorGlassAllSolids);
  EXPECT_TRUE(player->hpText);
  EXPECT_TRUE(player->canvasAnims);
  EXPECT_FALSE(player->Gadgets->activeSelf());
  // 0.02 s is fifty fixed steps a second, a different rate from the 1/60 s frames the scene steps
  // by default.
  EXPECT_EQ(world.time().fixedDeltaTime(), 0.02f);
  EXPECT_TRUE(player->IsInvoking("KnifeCheck"));
  EXPECT_TRUE(player->IsInvoking("SurrenderEnemyCheck"));
}

TEST_F(PlayerFrameTest, TheHudShowsHealthEveryFrame) {
  player->health = 73;
  Frames(1);
  EXPECT_EQ(player->hpText->text, "73");
}

TEST_F(PlayerFrameTest, GoingDownSlowsTheBodyInTheSameFrame) {
  // The downed check runs before the speed rules.
  player->health = 0;
  Frames(1);
  EXPECT_TRUE(player->Downed);
  // One step is enough for both the flag and the halved speed; with the checks the other way round
  // the speed would lag a frame behind.
  EXPECT_FLOAT_EQ(player->currentSpeed, player->default_speed * 0.5f);
}

// Either flag alone is enough, and the first row shows that the value drops back once both are
// clear.
TEST_F(PlayerFrameTest, NoGunActionFollowsTheLockAndTheVault) {
  const struct {
    bool isAction, vaulting, expected;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const auto& c : cases) {
    player->IsAction = c.isAction;
    player->Vaulting = c.vaulting;
    Frames(1);
    EXPECT_EQ(player->noGunAction, c.expected) << c.isAction << c.vaulting;
  }
}

// The first row meets every condition and each later row breaks exactly one, so a failure points
// at the rule that was lost.
TEST_F(PlayerFrameTest, WeaponSwitchNeedsTheGunOutTheLockClearAndTheMissionStarted) {
  const struct {
    const char* name;
    bool gunOut, isAction, started, downedThisFrame, switches;
  } cases[] = {
      {"all conditions", true, false, true, false, true},
      {"gun away", false, false, true, false, false},
      {"lock set (a throwable in hand)", true, true, true, false, false},
      {"before the mission start", true, false, false, false, false},
      {"downed in the same frame (the downed check runs first)", true, false, true, true, false},
  };
  WeaponManager& weapons = *player->wep;
  for (const auto& c : cases) {
    // The rows share one player. Revive undoes a downed state and CancelInvoke drops calls still
    // pending, so that a delayed step from one row cannot land in the next.
    player->Revive();
    player->CancelInvoke();
    player->health = c.downedThisFrame ? 0 : 100;
    gun->SetActive(c.gunOut);
    player->IsAction = c.isAction;
    manager->GameStarted = c.started;
    // The result is judged as a change from this value, because a row that switches leaves
    // OnPistol flipped for the rows after it.
    const bool before = weapons.OnPistol;
    keys->PressKey(KeyCode::F, world.time().unscaledTime(), 0.001);
    Frames(1);
    // Another 18 frames, long enough for a delayed switch to show, yet short enough that the lock
    // it takes is still held when checked below.
    Seconds(0.3f);
    EXPECT_EQ(weapons.OnPistol != before, c.switches) << c.name;
    if (c.switches) {
      EXPECT_TRUE(player->IsAction) << c.name << ": the gun is away until the switch ends";
    }
  }
}

// Going back to the full values after aiming shows that speed and step timer are worked out anew
// from the defaults, not scaled in place, which would shrink them further with each frame.
TEST_F(PlayerFrameTest, AimingSlowsStepsAndTheBody) {
  gunScript->Aiming = true;
  Frames(1);
  EXPECT_FLOAT_EQ(player->currentSpeed, player->default_speed / 3.0f);
  EXPECT_FLOAT_EQ(player->stepTimer, 1.0f);
  gunScript->Aiming = false;
  Frames(1);
  EXPECT_FLOAT_EQ(player->currentSpeed, player->default_speed);
  EXPECT_FLOAT_EQ(player->stepTimer, 0.5f);
}

// The expected chest value is 0.5 plus the signed pitch over 180: 30 gives 0.667, and 330 counts
// as -30 and gives 0.333.
TEST_F(PlayerFrameTest, ChestLookFollowsTheCameraPitch) {
  GameObject& avatar = world.CreateObject("Avatar");
  Animator& anim = avatar.AddComponent<Animator>(world.Get<AnimatorSystem>()->Controller("PlayerAvatar"));
  player->GFX = &avatar;
  player->GFXAnim = &anim;
  const struct {
    float pitch, chest;
  } cases[] = {{0, 0.5f}, {30, 0.667f}, {330, 0.333f}};
  for (const auto& c : cases) {
    player->rbfps->canrotate = false;  // hold the camera where the case puts it
    player->CamRotation->transform().SetLocalEulerAngles({c.pitch, 0, 0});
    // The parameter is given 120 frames to settle before it is compared, hence also the looser
    // tolerance than in the ChestLook rule test.
    Seconds(2.0f);
    EXPECT_NEAR(anim.GetFloat("chestLook"), c.chest, 2e-3f) << c.pitch;
  }
  // The avatar is a separate object, not a child of the player, so equal positions mean the frame
  // moves it along.
  EXPECT_EQ(avatar.transform().position(), player->transform().position());
}

}  // namespace
}  // namespace stackup::test
