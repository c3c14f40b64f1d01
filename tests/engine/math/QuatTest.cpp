#include <gtest/gtest.h>

#include "engine/math/Quat.h"

namespace stackup {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation: q and -q are the same rotation.
void ExpectSameRotation(const Quat& a, const Quat& b, float tolDeg = 0.01f) { EXPECT_LT(Quat::Angle(a, b), tolDeg); }

struct RotateCase {
  Vec3 euler;
  Vec3 in;
  Vec3 out;
};

TEST(QuatTest, EulerFollowsLeftHandedYUpConvention) {
  const float s = 0.5f, c = 0.8660254f;
  const RotateCase cases[] = {
      {{30, 0, 0}, Vec3::Forward(), {0, -s, c}},      // positive pitch looks down
      {{-30, 0, 0}, Vec3::Forward(), {0, s, c}},      // negative pitch looks up
      {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},   // positive yaw turns right
      {{0, 0, 90}, Vec3::Right(), Vec3::Up()},        // roll
      {{30, 90, 0}, Vec3::Forward(), {c, -s, 0}},     // pitch is applied before yaw
      {{0, 90, 90}, Vec3::Right(), Vec3::Up()},       // roll before yaw: right goes up, yaw keeps it up
      {{90, 0, 90}, Vec3::Right(), {0, 0, 1}},        // roll then pitch: up then forward
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.euler.x << "," << tc.euler.y << "," << tc.euler.z);
    ExpectNear(Quat::Euler(tc.euler) * tc.in, tc.out);
  }
}

TEST(QuatTest, EulerAnglesRoundTripIntoZeroTo360) {
  const Vec3 cases[] = {{30, 0, 0}, {330, 0, 0}, {10, 200, 30}, {45, 45, 45}, {0, 359, 0}, {300, 10, 350}};
  for (const auto& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    ExpectNear(Quat::Euler(e).EulerAngles(), e, 2e-3f);
  }
  // Straight down folds roll into yaw but keeps the same rotation.
  const Quat down = Quat::Euler(90, 30, 20);
  ExpectSameRotation(Quat::Euler(down.EulerAngles()), down);
}

// The avatar's chest parameter reads the camera pitch as p/180 + 0.5 with p above 200 taken
// as p - 360; this only works if a look up comes back as 330, not -30.
TEST(QuatTest, PitchReadsBackForChestLook) {
  struct Case {
    float pitch;
    float chestLook;
  };
  const Case cases[] = {{0, 0.5f}, {30, 0.6667f}, {330, 0.3333f}};
  for (const auto& tc : cases) {
    float p = Quat::Euler(tc.pitch, 0, 0).EulerAngles().x;
    if (p > 200) p -= 360;
    EXPECT_NEAR(p / 180 + 0.5f, tc.chestLook, 1e-3f) << tc.pitch;
  }
}

TEST(QuatTest, PitchClampKeepsAngleInRange) {
  struct Case {
    float pitch, minX, maxX, expected;
  };
  const Case cases[] = {{30, -90, 90, 30}, {100, -90, 90, 90}, {-100, -90, 90, -90}, {-50, -45, 60, -45}, {70, -45, 60, 60}};
  for (const auto& tc : cases) {
    const Quat clamped = ClampRotationAroundXAxis(Quat::Euler(tc.pitch, 0, 0), tc.minX, tc.maxX);
    EXPECT_FLOAT_EQ(clamped.w, 1.0f);  // the controller's form: divided through by w
    float got = clamped.Normalized().EulerAngles().x;
    if (got > 180) got -= 360;
    EXPECT_NEAR(got, tc.expected, 1e-3f) << tc.pitch;
  }
}

TEST(QuatTest, ConstructionsAgree) {
  ExpectSameRotation(Quat::AngleAxis(90, Vec3::Up()), Quat::Euler(0, 90, 0));
  ExpectSameRotation(Quat::LookRotation(Vec3::Right()), Quat::Euler(0, 90, 0));
  ExpectSameRotation(Quat::LookRotation({0, -1, 1}), Quat::Euler(45, 0, 0));
  ExpectSameRotation(Quat::FromToRotation(Vec3::Forward(), Vec3::Right()), Quat::Euler(0, 90, 0));
  ExpectNear(Quat::FromToRotation(Vec3::Forward(), Vec3::Back()) * Vec3::Forward(), Vec3::Back());
  const Quat q = Quat::Euler(10, 20, 30);
  ExpectSameRotation(q.Inverse() * q, Quat::Identity());
  // Looking straight up still gives a valid rotation.
  ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());
  EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
}

TEST(QuatTest, BlendsTakeTheShortArc) {
  const Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  ExpectSameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0));
  ExpectSameRotation(Quat::Lerp(a, b, 0.5f), Quat::Euler(0, 45, 0));
  ExpectSameRotation(Quat::Slerp(a, b, 2.0f), b);  // t clamped
  const Quat negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quat::Slerp(a, negB, 0.5f), Quat::Euler(0, 45, 0));
  ExpectSameRotation(Quat::RotateTowards(a, b, 30), Quat::Euler(0, 30, 0));
  ExpectSameRotation(Quat::RotateTowards(a, b, 120), b);
  EXPECT_NEAR(Quat::Angle(a, b), 90, 1e-3f);
}

TEST(VecTest, Helpers) {
  ExpectNear(ClampMagnitude({3, 0, 4}, 1), {0.6f, 0, 0.8f});
  ExpectNear(ClampMagnitude({0.3f, 0, 0.4f}, 1), {0.3f, 0, 0.4f});
  ExpectNear(MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  ExpectNear(MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
  EXPECT_NEAR(Angle(Vec3::Forward(), Vec3::Right()), 90, 1e-4f);
  EXPECT_EQ(Vec3::Zero().Normalized(), Vec3::Zero());
  EXPECT_NEAR(mathf::DeltaAngle(350, 10), 20, 1e-4f);
  EXPECT_NEAR(mathf::DeltaAngle(10, 350), -20, 1e-4f);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 1, 0.25f), 0.25f);
}

TEST(MathfTest, SmoothDampReachesTargetWithoutOvershoot) {
  float v = 0, vel = 0;
  float last = 0;
  for (int i = 0; i < 120; ++i) {
    v = mathf::SmoothDamp(v, 1.0f, vel, 0.2f, 1.0f / 60.0f);
    EXPECT_GE(v, last - 1e-6f);
    EXPECT_LE(v, 1.0f + 1e-6f);
    last = v;
  }
  EXPECT_NEAR(v, 1.0f, 1e-3f);
  // About 0.2 s in, most of the way there.
  float w = 0;
  vel = 0;
  for (int i = 0; i < 12; ++i) w = mathf::SmoothDamp(w, 1.0f, vel, 0.2f, 1.0f / 60.0f);
  EXPECT_GT(w, 0.5f);
}

}  // namespace
}  // namespace stackup
