#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace stackup::test {
namespace {

// Adds a force every rendered frame, the way the player's walking code does.
struct Pusher : Behaviour<Pusher> {
  Rigidbody* body = nullptr;
  Vec3 force;
  int pushes = 0;
  void Update() override {
    body->AddForce(force);
    ++pushes;
  }
};

class RigidbodyTest : public PhysicsTest {
 public:
  // A weightless 2 kg body in empty space.
  Rigidbody& Floating(const char* name = "body") {
    Rigidbody& rb = Ball(name, {0, 10, 0}, 0.25f, 2.0f);
    rb.SetUseGravity(false);
    rb.SetAngularDrag(0);
    return rb;
  }
};

TEST_F(RigidbodyTest, ForcesOfSeveralFramesAddUpInTheNextStep) {
  Rigidbody& rb = Floating();
  Pusher& p = rb.gameObject().AddComponent<Pusher>();
  p.body = &rb;
  p.force = {10, 0, 0};
  // 200 frames per second against 50 physics steps: four frames per step. The first step
  // (in frame 4, before its Update) sees the pushes of frames 1-3; the next one four more.
  for (int i = 0; i < 4; ++i) world.Step(0.005f);
  EXPECT_NEAR(rb.velocity().x, 3 * 10 / 2.0f * 0.02f, 1e-5f);
  for (int i = 0; i < 4; ++i) world.Step(0.005f);
  EXPECT_NEAR(rb.velocity().x, 7 * 10 / 2.0f * 0.02f, 1e-5f);
  // Once nobody pushes, nothing is left over for later steps.
  p.SetEnabled(false);
  const float v = rb.velocity().x;
  Steps(5);
  EXPECT_NEAR(rb.velocity().x, v + 10 / 2.0f * 0.02f, 1e-5f);  // frame 8's push, then nothing
}

struct ModeCase {
  const char* name;
  ForceMode mode;
  float fixedStep;
  float expected;  // velocity change from (10, 0, 0) on 2 kg in one step
};

class ForceModes : public RigidbodyTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeVelocityAsDocumented) {
  world.time().SetFixedDeltaTime(GetParam().fixedStep);
  Rigidbody& rb = Floating();
  rb.AddForce({10, 0, 0}, GetParam().mode);
  physics.PhysicsStep(GetParam().fixedStep);
  EXPECT_NEAR(rb.velocity().x, GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ModeCase{"Force", ForceMode::Force, 0.02f, 0.1f},
                      ModeCase{"ForceAtSlowMotionStep", ForceMode::Force, 0.006f, 0.03f},
                      ModeCase{"Acceleration", ForceMode::Acceleration, 0.02f, 0.2f},
                      ModeCase{"Impulse", ForceMode::Impulse, 0.02f, 5.0f},
                      ModeCase{"VelocityChange", ForceMode::VelocityChange, 0.02f, 10.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, GravityDragAndKinematicBehave) {
  Rigidbody& falling = Ball("falling", {0, 100, 0});
  Steps(50);
  EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);

  Rigidbody& slowed = Floating("slowed");
  slowed.SetDrag(1);
  slowed.SetVelocity({10, 0, 0});
  physics.PhysicsStep(0.02f);
  EXPECT_NEAR(slowed.velocity().x, 10 * (1 - 0.02f), 1e-3f);

  Rigidbody& held = Ball("held", {5, 100, 0});
  held.SetIsKinematic(true);
  held.AddForce({0, 1000, 0}, ForceMode::Impulse);
  Steps(10);
  EXPECT_EQ(held.transform().position(), (Vec3{5, 100, 0}));
  EXPECT_EQ(held.velocity(), Vec3{});
}

// Drag keeps 1 - drag*dt of the velocity each step, whatever the drag: high values (a player
// braking on the ground) slow the body hard but never stop it dead in one step.
TEST_F(RigidbodyTest, HighDragKeepsItsShareOfTheVelocity) {
  struct Case {
    float drag;
    float keep;
  };
  const Case cases[] = {{12, 0.76f}, {20, 0.6f}, {40, 0.2f}, {50, 0.0f}, {80, 0.0f}};
  for (const auto& tc : cases) {
    Rigidbody& rb = Floating("dragged");
    rb.SetDrag(tc.drag);
    rb.SetVelocity({10, 0, 0});
    physics.PhysicsStep(0.02f);
    EXPECT_NEAR(rb.velocity().x, 10 * tc.keep, 1e-3f) << tc.drag;
    // Under a steady push the speed settles where the push and the drag balance.
    for (int i = 0; i < 200; ++i) {
      rb.AddForce({5, 0, 0}, ForceMode::Acceleration);
      physics.PhysicsStep(0.02f);
    }
    const float settled = 5 * 0.02f * tc.keep / (1 - tc.keep);
    EXPECT_NEAR(rb.velocity().x, settled, 1e-3f) << tc.drag;
    world.Destroy(rb.gameObject());
    world.Step(0);
  }
}

TEST_F(RigidbodyTest, FrozenAxesStayPut) {
  Rigidbody& rb = Floating();
  rb.SetUseGravity(true);
  rb.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(rb.freezeRotation());
  rb.AddTorque({0, 50, 0}, ForceMode::Impulse);
  rb.AddForce({3, 0, 0}, ForceMode::VelocityChange);
  Steps(25);
  EXPECT_NEAR(rb.transform().position().y, 10, 1e-4f);
  EXPECT_NEAR(rb.transform().position().x, 1.5f, 1e-3f);
  EXPECT_LT(Quat::Angle(rb.transform().rotation(), Quat{}), 1e-3f);
}

TEST_F(RigidbodyTest, MovePositionSweepsAKinematicBodyAndPushes) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& door = Object("door", {-2, 0.5f, 0});
  door.AddComponent<BoxCollider>();
  Rigidbody& k = door.AddComponent<Rigidbody>();
  k.SetIsKinematic(true);
  Rigidbody& ball = Ball("ball", {0, 0.25f, 0});
  for (int i = 1; i <= 50; ++i) {
    k.MovePosition({-2 + 0.05f * i, 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(door.transform().position().x, 0.5f, 1e-5f);
  EXPECT_GT(ball.transform().position().x, 0.7f);  // pushed along ahead of it
}

TEST_F(RigidbodyTest, ExplosionsPushAwayAndFadeWithDistance) {
  Rigidbody& near = Floating("near");
  near.transform().SetPosition({2, 0, 0});
  Rigidbody& far = Floating("far");
  far.transform().SetPosition({0, 0, 4});
  Rigidbody& outside = Floating("outside");
  outside.transform().SetPosition({-6, 0, 0});
  Steps(1);
  for (Rigidbody* rb : {&near, &far, &outside}) rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  Steps(1);
  // Impulse 100 x (1 - d/5) at the nearest surface point (0.25 m closer than the centre).
  EXPECT_NEAR(near.velocity().x, 100 * (1 - 1.75f / 5) / 2, 0.01f);
  EXPECT_NEAR(far.velocity().z, 100 * (1 - 3.75f / 5) / 2, 0.01f);
  EXPECT_NEAR(near.velocity().y, 0, 1e-4f);
  EXPECT_EQ(outside.velocity(), Vec3{});
  // With an upward modifier the centre sits lower, so bodies go up as well.
  Rigidbody& lifted = Floating("lifted");
  lifted.transform().SetPosition({2, 0, 0});
  Steps(1);
  lifted.AddExplosionForce(100, {0, 0, 0}, 5, 1, ForceMode::Impulse);
  Steps(1);
  EXPECT_GT(lifted.velocity().y, 1.0f);
}

TEST_F(RigidbodyTest, SleepingBodiesHangUntilWoken) {
  Rigidbody& rb = Ball("ball", {0, 5, 0});
  rb.Sleep();
  EXPECT_TRUE(rb.IsSleeping());
  Steps(10);
  EXPECT_NEAR(rb.transform().position().y, 5, 1e-5f);
  rb.WakeUp();
  EXPECT_FALSE(rb.IsSleeping());
  Steps(10);
  EXPECT_LT(rb.transform().position().y, 4.9f);
  // Left at rest on the floor it falls asleep by itself.
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Steps(300);
  EXPECT_TRUE(rb.IsSleeping());
}

TEST_F(RigidbodyTest, ChildCollidersRideWithTheirBody) {
  GameObject& body = Object("body", {0, 5, 0});
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  GameObject& arm = world.CreateObject("arm", &body.transform());
  arm.transform().SetLocalPosition({1, 0, 0});
  SphereCollider& hand = arm.AddComponent<SphereCollider>(Vec3{}, 0.3f);
  EXPECT_EQ(hand.attachedRigidbody(), &rb);
  EXPECT_NEAR(rb.worldCenterOfMass().x, 1.0f, 1e-5f);  // the only collider sets the centre of mass
  rb.SetVelocity({0, 0, 2});
  Steps(50);
  EXPECT_NEAR(arm.transform().position().z, 2.0f, 1e-3f);
  auto hit = physics.Raycast({1, 5, 10}, {0, 0, -1}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &hand);
  EXPECT_EQ(hit->rigidbody, &rb);
  EXPECT_NEAR(hit->point.z, 2.3f, 2e-3f);
  // Without the body the hand is scenery again.
  rb.SetEnabled(false);
  EXPECT_EQ(hand.attachedRigidbody(), nullptr);
  EXPECT_TRUE(physics.CheckSphere({1, 5, 2}, 0.1f));
}

TEST_F(RigidbodyTest, TeleportingMovesTheBodyAtTheNextStep) {
  Rigidbody& rb = Floating();
  rb.SetVelocity({1, 0, 0});
  Steps(1);
  rb.SetPosition({50, 50, 50});
  Steps(1);
  EXPECT_NEAR(rb.transform().position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithALogLine) {
  Rigidbody& rb = Floating();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  rb.AddForce({nan, 0, 0});
  rb.SetVelocity({0, nan, 0});
  EXPECT_EQ(world.log().Lines().size(), 2u);
  Steps(2);
  EXPECT_TRUE(rb.transform().position().IsFinite());
  rb.SetMass(-3);
  EXPECT_GT(rb.mass(), 0);
}

}  // namespace
}  // namespace stackup::test
