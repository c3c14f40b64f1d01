/*
 * Puts springs, hinges, character joints and fixed joints on real bodies, runs the simulation for
 * a fixed number of steps, and compares the resulting pose with what the joint should allow.
 * DoorTest and CharacterJoints build a shared rig for their tests, while the others set up their
 * own bodies. Results are mostly read from transforms, so a joint has to move the object itself
 * and not just report a good value. The tolerances leave room for a solver that settles close to a
 * limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"

namespace stackup::test {
namespace {

// The factor is 180 / pi.
float Deg(float rad) { return rad * 57.29577951f; }

TEST_F(PhysicsTest, ASpringRopeHoldsItsLengthWhileSwingingAndShortens) {
  const Vec3 hook{0, 5, 0};
  Rigidbody& climber = Ball("climber", {0, 3, 0}, 0.3f, 80);
  SpringJoint& rope = climber.gameObject().AddComponent<SpringJoint>();
  // Must be off for the hook to count as the anchor; the slack test below leaves it on and gets
  // the ball's starting place instead.
  rope.SetAutoConfigureConnectedAnchor(false);
  rope.SetConnectedAnchor(hook);
  // Equal minimum and maximum leave no slack, so the spring resists both stretching and
  // shortening. The climber starts exactly 2 m below the hook, so nothing jerks at the first step.
  rope.SetMinDistance(2);
  rope.SetMaxDistance(2);
  rope.SetSpring(50000);
  rope.SetDamper(2000);
  climber.SetVelocity({3, 0, 0});
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    // Measured after every step, because a brief stretch in mid-swing would not show in the final
    // length.
    worst = std::max(worst, std::abs(rope.currentDistance() - 2));
  }
  EXPECT_LT(worst, 0.05f);
  EXPECT_LT(climber.transform().position().y, hook.y);
  EXPECT_GT(std::abs(climber.transform().position().x), 0.05f);  // still swinging, not stopped dead
  // Climbing: the rope is taken in a little every frame and the climber follows.
  for (int i = 0; i < 100; ++i) {
    // Runs from 2 at i = 0 down to 2 - 0.99 = 1.01 at i = 99, which is the length expected at the
    // end.
    rope.SetMaxDistance(2 - 0.01f * i);
    rope.SetMinDistance(rope.maxDistance());
    Steps(1);
  }
  Steps(20);
  EXPECT_NEAR(rope.currentDistance(), 1.01f, 0.05f);
}

TEST_F(PhysicsTest, ASpringLeavesTheBodyAloneInsideItsRange) {
  Rigidbody& ball = Ball("ball", {0, 0, 0});
  ball.SetUseGravity(false);
  SpringJoint& s = ball.gameObject().AddComponent<SpringJoint>();
  s.SetMinDistance(0);
  s.SetMaxDistance(3);  // anchored where the ball starts
  ball.SetVelocity({1, 0, 0});
  // Covering 2 m at 1 m/s in 100 steps relies on a fixed step of 0.02 s.
  Steps(100);  // 2 m: slack rope
  EXPECT_NEAR(ball.transform().position().x, 2.0f, 1e-3f);
  Steps(100);  // pulled back once past 3 m
  EXPECT_LT(ball.transform().position().x, 3.2f);
}

class DoorTest : public PhysicsTest {
 public:
  DoorTest() {
    GameObject& go = Object("door", {0.5f, 1, 0});  // hinged at x = 0
    go.AddComponent<BoxCollider>(Vec3{}, Vec3{1, 2, 0.1f});
    door = &go.AddComponent<Rigidbody>();
    door->SetMass(10);
    hinge = &go.AddComponent<HingeJoint>();
    // Half the door's width to the left of its centre, which puts the hinge line at x = 0 in the
    // world.
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 1, 0});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-80, 0});
    Steps(2);
  }
  // Angle the door turned about +y, from where its right side points.
  float Turned() const {
    // A turn of t about +y takes right to (cos t, 0, -sin t), hence the minus sign. At t = -90
    // right is (0, 0, 1), and atan2(-1, 0) gives -90 again.
    const Vec3 r = door->transform().right();
    return Deg(std::atan2(-r.z, r.x));
  }
  void Throw(const Vec3& from, const Vec3& velocity) {
    Rigidbody& ball = Ball("ball", from, 0.2f, 3);
    ball.SetUseGravity(false);
    ball.SetVelocity(velocity);
  }
  Rigidbody* door;
  HingeJoint* hinge;
};

TEST_F(DoorTest, SwingsOpenWhenHitAndStaysOnItsHinge) {
  EXPECT_NEAR(hinge->angle(), 0, 0.5f);
  // The push along +z lands 0.9 m from the hinge and turns the door about -y, towards the -80
  // limit. The mirrored throw in the next test pushes against the limit at 0.
  Throw({0.9f, 1, -2}, {0, 0, 10});
  Steps(50);
  EXPECT_LT(hinge->angle(), -10);
  EXPECT_GE(hinge->angle(), -82);
  // Compares the joint's own angle with one worked out from the transform, so an error in sign or
  // unit shows.
  EXPECT_NEAR(hinge->angle(), Turned(), 1.0f);
  EXPECT_LT(Distance(door->transform().TransformPoint({-0.5f, 0, 0}), Vec3{0, 1, 0}), 0.02f);
}

TEST_F(DoorTest, TheLimitStopsItOpeningTheOtherWay) {
  Throw({0.9f, 1, 2}, {0, 0, -10});
  Steps(50);
  EXPECT_LT(hinge->angle(), 2);
  EXPECT_LT(Turned(), 2);
}

struct ArmCase {
  const char* name;
  float swing1, swing2;  // about the swing axis (y) and about axis x swing (z)
  float expectedDrop;    // degrees below horizontal once it hangs on the limit
};

class CharacterJoints : public PhysicsTest, public ::testing::WithParamInterface<ArmCase> {
 public:
  // A 1 m limb along x, held at its left end.
  Rigidbody& Limb(CharacterJoint*& joint) {
    GameObject& arm = Object("arm", {0.5f, 5, 0});
    arm.AddComponent<CapsuleCollider>(Vec3{}, 0.1f, 1.0f, 0);
    Rigidbody& rb = arm.AddComponent<Rigidbody>();
    joint = &arm.AddComponent<CharacterJoint>();
    joint->SetAnchor({-0.5f, 0, 0});
    joint->SetAxis({1, 0, 0});
    joint->SetSwingAxis({0, 1, 0});
    return rb;
  }
};

TEST_P(CharacterJoints, ALimbHangsOnItsSwingLimit) {
  CharacterJoint* j;
  Rigidbody& arm = Limb(j);
  j->SetSwing1Limit(GetParam().swing1);
  // With the twist axis on x and the swing axis on y, gravity bends the limb about z, so this
  // limit decides the drop. The two cases swap 60 and 20 to catch mixed-up axes.
  j->SetSwing2Limit(GetParam().swing2);
  Steps(150);
  const Vec3 r = arm.transform().right();
  EXPECT_NEAR(Deg(std::asin(-r.y)), GetParam().expectedDrop, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Limits, CharacterJoints,
                         ::testing::Values(ArmCase{"NarrowFall", 60, 20, 20}, ArmCase{"WideFall", 20, 60, 60}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CharacterJoints, TwistStaysBetweenItsLowAndHighLimits) {
  for (float torque : {0.02f, -0.02f}) {
    CharacterJoint* j;
    Rigidbody& arm = Limb(j);
    arm.SetUseGravity(false);
    j->SetLowTwistLimit(-10);
    j->SetHighTwistLimit(40);
    for (int i = 0; i < 100; ++i) {
      arm.AddTorque({torque, 0, 0});
      Steps(1);
    }
    const Vec3 up = arm.transform().up();
    // A twist of t about x takes up to (0, cos t, sin t).
    const float twist = Deg(std::atan2(up.z, up.y));
    if (torque > 0) EXPECT_NEAR(twist, 40, 6) << "turned the positive way";
    else EXPECT_NEAR(twist, -10, 6) << "turned the negative way";
    // Both passes build the arm in the same place, so the first one has to be gone before the
    // second is made.
    world.Destroy(arm.gameObject());
    Steps(1);
  }
}

TEST_F(PhysicsTest, AFixedJointCarriesItsPartner) {
  Rigidbody& a = Ball("a", {0, 5, 0});
  GameObject& bo = Object("b", {1, 5, 0});
  bo.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 0.5f, 0.5f});
  Rigidbody& b = bo.AddComponent<Rigidbody>();
  FixedJoint& glue = a.gameObject().AddComponent<FixedJoint>();
  glue.SetConnectedBody(&b);
  a.SetUseGravity(false);
  b.SetUseGravity(false);
  Steps(1);
  a.SetVelocity({0, 0, 3});  // only a is pushed, off the pair's centre: the pair drifts and turns
  Steps(50);
  // Taken in a's own frame, so the offset stays (1, 0, 0) however far the pair has drifted and
  // turned.
  const Vec3 offset = a.transform().InverseTransformPoint(b.transform().position());
  EXPECT_LT(Distance(offset, Vec3{1, 0, 0}), 0.03f);
  EXPECT_GT(b.transform().position().z, 0.3f);
  EXPECT_GT(Quat::Angle(b.transform().rotation(), Quat{}), 10);
}

TEST_F(PhysicsTest, AJointWithoutABodyWaitsAndSaysSoOnce) {
  GameObject& go = Object("loose");
  go.AddComponent<HingeJoint>();
  Steps(5);
  // Five steps have run by now, so a joint that logged on every step would be counted five times.
  EXPECT_EQ(world.log().Count("waits for an active Rigidbody"), 1u);
  go.AddComponent<BoxCollider>();
  go.AddComponent<Rigidbody>();
  Steps(20);
  EXPECT_LT(Distance(go.transform().position(), Vec3{}), 0.02f);  // held by the hinge against gravity
}

}  // namespace
}  // namespace stackup::test
