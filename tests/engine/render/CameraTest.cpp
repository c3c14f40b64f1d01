/*
 * Checks a camera's conversions between world, viewport and screen space, and the render system's
 * choice and ordering of cameras. One group of tests runs under several poses and states its
 * points and directions relative to the camera, so the same expectations serve each pose; the rest
 * use fixed numbers that can be worked out by hand. The expected pixels rest on the 1920 by 1080
 * screen the fixture installs before it makes the camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public test::WorldTest {
 protected:
  // Members are initialised in this order, so the render system is in the world before the camera
  // is added to it.
  RenderSystem& render = world.Install(std::make_unique<RenderSystem>(world, Resolution{1920, 1080, 60}));
  GameObject& go = world.CreateObject("cam");
  Camera& cam = go.AddComponent<Camera>();
};

struct Pose {
  Vec3 position;
  Vec3 euler;
  float fov;
};

class CameraPoses : public CameraTest, public ::testing::WithParamInterface<Pose> {
 protected:
  void SetUp() override {
    go.transform().SetPositionAndRotation(GetParam().position, Quat::Euler(GetParam().euler));
    cam.fieldOfView = GetParam().fov;
  }
};

TEST_P(CameraPoses, WorldToScreenToWorldRoundTrips) {
  // The point at depth -3 lies behind the camera: the conversions must keep the sign of the depth
  // to bring it back.
  const Vec3 points[] = {{0, 0, 5}, {3, -2, 20}, {-7, 4, 1}, {0.5f, 0.5f, -3}, {100, 30, 250}};
  for (const Vec3& local : points) {
    const Vec3 world_ = go.transform().TransformPoint(local);
    const Vec3 screen = cam.WorldToScreenPoint(world_);
    EXPECT_NEAR(screen.z, local.z, 1e-3f);  // depth in front of the camera
    // The allowed error grows with depth: 0.002 up to 1 m, then in proportion, so 0.5 at depth
    // 250.
    ExpectNear(cam.ScreenToWorldPoint(screen), world_, 2e-3f * std::max(1.0f, std::fabs(local.z)));
    const Vec3 viewport = cam.WorldToViewportPoint(world_);
    ExpectNear(cam.ScreenToViewportPoint(cam.ViewportToScreenPoint(viewport)), viewport, 1e-4f);
  }
}

TEST_P(CameraPoses, PointAheadIsAtScreenCentre) {
  const Vec3 ahead = go.transform().position() + go.transform().forward() * 12.0f;
  ExpectNear(cam.WorldToScreenPoint(ahead), {960.0f, 540.0f, 12.0f}, 1e-2f);
  const Ray r = cam.ViewportPointToRay({0.5f, 0.5f, 0});
  ExpectNear(r.direction, go.transform().forward(), 1e-5f);
  // The ray starts on the near plane.
  EXPECT_NEAR(Dot(r.origin - go.transform().position(), go.transform().forward()), cam.nearClipPlane, 1e-5f);
}

TEST_P(CameraPoses, CornerRaysSpanTheFieldOfViewAndAspect) {
  const float tanV = std::tan(cam.fieldOfView * 0.5f * mathf::kDeg2Rad);
  // The field of view is vertical, so the width follows from the aspect: at 60 degrees tanV is
  // about 0.577 and tanH about 1.026.
  const float tanH = tanV * 1920.0f / 1080.0f;
  const struct {
    float vx, vy;
  } corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const auto& c : corners) {
    const Ray r = cam.ViewportPointToRay({c.vx, c.vy, 0});
    const Vec3 local = go.transform().InverseTransformDirection(r.direction);
    // Viewport 0..1 maps to -1..1 across the view, so corner (1, 0) expects the direction (tanH,
    // -tanV, 1) before normalising.
    ExpectNear(local, Vec3{(c.vx * 2 - 1) * tanH, (c.vy * 2 - 1) * tanV, 1}.Normalized(), 1e-5f);
  }
  // Top edge centre: half the vertical field of view above the view axis.
  const Ray top = cam.ViewportPointToRay({0.5f, 1.0f, 0});
  EXPECT_NEAR(Angle(top.direction, go.transform().forward()), cam.fieldOfView * 0.5f, 1e-3f);
  EXPECT_GT(Dot(top.direction, go.transform().up()), 0.0f);  // y up
  const Ray right = cam.ScreenPointToRay({1920.0f, 540.0f, 0});
  EXPECT_GT(Dot(right.direction, go.transform().right()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPoses,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, 60},
                                           Pose{{1, 2, 3}, {30, 0, 0}, 60},     // looking 30° down
                                           Pose{{-5, 1.7f, 8}, {-10, 135, 0}, 45},
                                           Pose{{0, 10, 0}, {90, 0, 0}, 90},    // straight down
                                           Pose{{2, 0, -4}, {0, 270, 15}, 30}));

TEST_F(CameraTest, KnownPointsLandWhereTheProjectionSays) {
  cam.fieldOfView = 90.0f;  // tan 45° = 1: at depth 10 the screen spans ±10 m vertically
  ExpectNear(cam.WorldToViewportPoint({0, 10, 10}), {0.5f, 1.0f, 10}, 1e-5f);
  ExpectNear(cam.WorldToViewportPoint({-10.0f * 1920 / 1080, -10, 10}), {0, 0, 10}, 1e-5f);
  // At depth 10 the half height is 10 m, so -5 lands half way from the centre to the bottom: 540 -
  // 270 = 270.
  ExpectNear(cam.WorldToScreenPoint({0, -5, 10}), {960, 270, 10}, 1e-3f);
  // Behind the camera the depth is negative.
  EXPECT_LT(cam.WorldToViewportPoint({0, 0, -3}).z, 0.0f);
}

TEST_F(CameraTest, ViewportRectAndResolutionShapeThePixels) {
  cam.rect = {0.5f, 0.0f, 0.5f, 1.0f};  // right half
  EXPECT_EQ(cam.pixelRect(), (Rect{960, 0, 960, 1080}));
  EXPECT_NEAR(cam.aspect(), 960.0f / 1080.0f, 1e-6f);
  ExpectNear(cam.WorldToScreenPoint({0, 0, 4}), {1440, 540, 4}, 1e-3f);
  // The camera has to follow the new size without being touched: its half of 1200 is 600 pixels
  // starting at x = 600, so the centre moves to 600 + 300 = 900.
  render.SetResolution(1200, 540, true);
  EXPECT_EQ(cam.pixelWidth(), 600);
  EXPECT_EQ(cam.pixelHeight(), 540);
  ExpectNear(cam.WorldToScreenPoint({0, 0, 4}), {900, 270, 4}, 1e-3f);
}

TEST(CameraWithoutRenderSystem, UsesTheDefaultScreen) {
  World world;
  Camera& cam = world.CreateObject("cam").AddComponent<Camera>();
  EXPECT_EQ(cam.pixelWidth(), RenderSystem::kDefaultWidth);
  EXPECT_EQ(cam.pixelHeight(), RenderSystem::kDefaultHeight);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedSoAndDrawOrderFollowsDepth) {
  EXPECT_EQ(render.mainCamera(), nullptr);
  GameObject& weapon = world.CreateObject("weaponCam");
  Camera& wc = weapon.AddComponent<Camera>();
  wc.depth = 1;
  cam.depth = 0;
  go.SetTag("MainCamera");
  EXPECT_EQ(render.mainCamera(), &cam);
  // Lower depth comes first. The swap below changes nothing but a depth field, so the order must
  // follow the current values.
  EXPECT_EQ(render.allCameras(), (std::vector<Camera*>{&cam, &wc}));
  cam.depth = 2;
  EXPECT_EQ(render.allCameras(), (std::vector<Camera*>{&wc, &cam}));
  cam.SetEnabled(false);
  EXPECT_EQ(render.mainCamera(), nullptr);
  EXPECT_EQ(render.allCameras().size(), 1u);
}

}  // namespace
}  // namespace stackup
