// Camera look: sensitivity from the store, halved while aiming; the pitch clamp; the look
// override while locked; the spawn turn; the camera returns; writable recoil targets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

class LookTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SpawnPlayer();
  }
  Transform& Cam() { return controller->cam->transform(); }
  // Pitch of the camera in -180..180 degrees (positive looks down).
  float Pitch() {
    const float x = Cam().localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
  }
  float Yaw() { return player->transform().eulerAngles().y; }
  void Drag(float mouseX, float mouseY, int frames) {
    keys->SetAxis(Axis::MouseX, mouseX);
    keys->SetAxis(Axis::MouseY, mouseY);
    Frames(frames);
    keys->SetAxis(Axis::MouseX, 0);
    keys->SetAxis(Axis::MouseY, 0);
    Frames(1);
  }
};

TEST_F(LookTest, SensitivityIsTheStoredValueOverTenAndHalfOfItWhileAiming) {
  // The store holds 20 for both axes.
  const struct {
    bool aiming;
    float sensitivity;
  } cases[] = {{false, 2.0f}, {true, 1.0f}};
  for (const auto& c : cases) {
    gunScript->Aiming = c.aiming;
    const float yaw = Yaw();
    Drag(1.0f, 0.0f, 10);
    EXPECT_FLOAT_EQ(controller->mouseLook.XSensitivity, c.sensitivity);
    EXPECT_FLOAT_EQ(controller->mouseLook.YSensitivity, c.sensitivity);
    EXPECT_NEAR(std::remainder(Yaw() - yaw, 360.0f), 10.0f * c.sensitivity, 1e-3f) << "aiming " << c.aiming;
  }
}

TEST_F(LookTest, UpAndDownStopAtTheLimits) {
  Drag(0.0f, 5.0f, 60);  // 600 degrees up
  EXPECT_NEAR(Pitch(), -90.0f, 0.05f);
  Drag(0.0f, -5.0f, 10);  // the turn back starts at the limit, not past it
  EXPECT_NEAR(Pitch(), 10.0f, 0.05f);
  Drag(0.0f, -5.0f, 60);
  EXPECT_NEAR(Pitch(), 90.0f, 0.05f);
}

TEST_F(LookTest, WhileLockedTheTargetsFollowTheCamera) {
  controller->canrotate = false;
  Cam().SetLocalEulerAngles({20, 0, 0});
  Drag(3.0f, 3.0f, 5);  // ignored while locked
  EXPECT_NEAR(Pitch(), 20.0f, 1e-3f);
  controller->canrotate = true;
  Drag(0.0f, 1.0f, 5);  // free look continues from where the camera was left
  EXPECT_NEAR(Pitch(), 10.0f, 0.01f);
}

TEST_F(LookTest, RecoilWrittenIntoTheTargetsMovesTheNextLookStep) {
  Quat& pitch = controller->mouseLook.m_CameraTargetRot;
  pitch = Quat::Euler(-5.0f, 0.0f, 0.0f);  // the gun kicks the view up
  Frames(1);
  EXPECT_NEAR(Pitch(), -5.0f, 0.01f);
  Quat& yaw = controller->mouseLook.m_CharTargetRot;
  yaw = yaw * Quat::Euler(0.0f, 3.0f, 0.0f);
  const float before = Yaw();
  Frames(1);
  EXPECT_NEAR(std::remainder(Yaw() - before, 360.0f), 3.0f, 0.01f);
}

TEST_F(LookTest, ChangeRotationFacesTheSpawnLevelAndFreesLookAfterATenthOfASecond) {
  Drag(0.0f, 3.0f, 10);
  controller->ChangeRotation(Quat::Euler(0, 135, 0));
  EXPECT_FALSE(controller->canrotate);
  EXPECT_NEAR(Pitch(), 0.0f, 1e-3f);
  EXPECT_NEAR(Yaw(), 135.0f, 1e-3f);
  Seconds(0.05f);
  EXPECT_FALSE(controller->canrotate);
  Seconds(0.1f);
  EXPECT_TRUE(controller->canrotate);
  EXPECT_NEAR(Yaw(), 135.0f, 1e-3f);
}

TEST_F(LookTest, CamGoBackLevelsTheCameraInAFifthOfASecondAtSpeedFive) {
  Drag(0.0f, -3.0f, 10);  // 60 degrees down
  controller->canrotate = false;
  for (int i = 0; i < 13; ++i) {  // 0.2 s and the frame that lands on it
    controller->CamGoBack(5.0f);
    Frames(1);
  }
  EXPECT_NEAR(Pitch(), 0.0f, 1e-3f);
}

TEST_F(LookTest, EscapeUnlocksTheCursorAndATouchLocksItAgain) {
  Input& in = *world.Get<Input>();
  Frames(1);
  EXPECT_TRUE(in.cursorLocked());
  keys->PressKey(KeyCode::Escape, world.time().unscaledTime(), 0.001);
  Frames(3);
  EXPECT_FALSE(in.cursorLocked());
  keys->PressKey(KeyCode::Mouse0, world.time().unscaledTime(), 0.001);
  Frames(3);
  EXPECT_TRUE(in.cursorLocked());
}

}  // namespace
}  // namespace stackup::test
