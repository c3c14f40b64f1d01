// The movement stick: dead zone, full deflection at the radius and beyond, what it grabs, and
// that a stick let go (or switched off) reads nothing.
#include "engine/ui/TouchStick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// A 200 × 200 pad centred on kCentre, so its rectangle runs from (200, 100) to (400, 300).
class TouchStickTest : public test::WorldTest {
 protected:
  TouchStickTest() {
    // Laid out from the screen's bottom-left, as the mission HUD is.
    RectTransform& c = canvas.AddComponent<RectTransform>();
    // Both anchors on the corner put the canvas's pivot there, so the pad's anchored position is
    // also its screen position.
    c.SetAnchorMin({0, 0});
    c.SetAnchorMax({0, 0});
    RectTransform& rt = pad.AddComponent<RectTransform>();
    rt.SetAnchoredPosition(kCentre);
    rt.SetSizeDelta({200, 200});  // radius 100
    // The dead zone is a fraction of the radius, not a pixel count: 0.2 × 100 = 20.
    stick.deadZone = 0.2f;        // 20 px
  }
  static constexpr Vec2 kCentre{300, 200};
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& pad = world.CreateObject("JoystickMove", &canvas.transform());
  TouchStick& stick = pad.AddComponent<TouchStick>();
};

TEST_F(TouchStickTest, DeflectionFromTheDeadZoneEdgeToTheRadiusAndBeyond) {
  ASSERT_EQ(stick.centre(), kCentre);
  ASSERT_EQ(stick.radius(), 100.0f);
  struct Case {
    const char* what;
    Vec2 offset;
    Vec2 axes;
  };
  const float diagonal = 1.0f / std::sqrt(2.0f);
  // Between the dead zone and the radius the reading is (distance - 20) / 80, so 21 px gives 1/80
  // and 60 px gives 0.5. The dead zone is round: (-12, 16) is 20 px long and still reads zero.
  // Past the radius the direction is kept and the length held at 1.
  const Case cases[] = {
      {"at the centre", {0, 0}, {0, 0}},
      {"on the dead zone's edge", {20, 0}, {0, 0}},
      {"on the dead zone's edge, slanted", {-12, 16}, {0, 0}},
      {"one pixel past it", {21, 0}, {1.0f / 80.0f, 0}},
      {"half way out", {0, 60}, {0, 0.5f}},
      {"at the radius, right", {100, 0}, {1, 0}},
      {"at the radius, left", {-100, 0}, {-1, 0}},
      {"at the radius, up", {0, 100}, {0, 1}},
      {"at the radius, down", {0, -100}, {0, -1}},
      {"one pixel beyond, clamped", {101, 0}, {1, 0}},
      {"far beyond, slanted, clamped", {-300, 300}, {-diagonal, diagonal}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(stick.Grab(kCentre)) << c.what;
    // Drag takes a screen position, not an offset, so the centre is added back.
    stick.Drag(kCentre + c.offset);
    const Vec2 a = stick.axes();
    EXPECT_NEAR(a.x, c.axes.x, 1e-6f) << c.what;
    EXPECT_NEAR(a.y, c.axes.y, 1e-6f) << c.what;
    EXPECT_LE(std::hypot(a.x, a.y), 1.0f + 1e-6f) << c.what;
    stick.Release();
  }
  // Exactly full at the radius: the player's walk reads 1, not 0.99999994.
  ASSERT_TRUE(stick.Grab(kCentre));
  stick.Drag(kCentre + Vec2{100, 0});
  EXPECT_EQ(stick.axes().x, 1.0f);
  EXPECT_EQ(stick.axes().y, 0.0f);
}

TEST_F(TouchStickTest, GrabsOnlyOnItsRectangleAndReadsNothingOnceLetGo) {
  struct Case {
    const char* what;
    Vec2 at;
    bool grabs;
  };
  // Grabbing is decided by the rectangle, including its left edge but not its right. The corner
  // point is 95 px off on both axes, about 134 px from the centre, yet still grabs.
  const Case cases[] = {
      {"left edge", {200, 200}, true},
      {"just inside the right edge", {399.5f, 200}, true},
      {"on the right edge", {400, 200}, false},
      {"below", {300, 99}, false},
      {"corner, outside the circle", {395, 295}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stick.Grab(c.at), c.grabs) << c.what;
    EXPECT_EQ(stick.held(), c.grabs) << c.what;
    stick.Release();
  }
  // Grabbed off centre, it reads at once; the knob stops at the ring.
  ASSERT_TRUE(stick.Grab({395, 295}));
  // At 134 px out, the reading is held to length 1 and the knob to the 100 px radius.
  EXPECT_NEAR(std::hypot(stick.axes().x, stick.axes().y), 1.0f, 1e-6f);
  EXPECT_NEAR(std::hypot(stick.knob().x, stick.knob().y), 100.0f, 1e-3f);
  stick.Release();
  EXPECT_EQ(stick.axes(), (Vec2{0, 0}));
  EXPECT_EQ(stick.knob(), (Vec2{0, 0}));
  stick.Drag({400, 200});  // a drag after the finger lifted moves nothing
  EXPECT_EQ(stick.axes(), (Vec2{0, 0}));
}

TEST_F(TouchStickTest, AHiddenOrLockedStickNeitherGrabsNorReads) {
  // One pixel inside the right edge, 99 px from the centre, so the stick would read nearly full if
  // hiding did not silence it. The grab is still held when the pad is hidden.
  ASSERT_TRUE(stick.Grab({400 - 1, 200}));
  pad.SetActive(false);
  EXPECT_EQ(stick.axes(), (Vec2{0, 0})) << "a hidden stick still walks";
  stick.Release();
  EXPECT_FALSE(stick.Grab(kCentre));
  pad.SetActive(true);
  // The group sits on the parent canvas, so the lock has to be found by looking up from the pad.
  canvas.AddComponent<CanvasGroup>().interactable = false;
  EXPECT_FALSE(stick.Grab(kCentre));
}

TEST_F(TouchStickTest, ScaleGrowsTheRadiusAndTheTouchArea) {
  pad.transform().SetLocalScale({1.5f, 1.5f, 1});
  EXPECT_EQ(stick.radius(), 150.0f);
  EXPECT_EQ(stick.centre(), kCentre);
  EXPECT_TRUE(stick.Grab(kCentre + Vec2{-149, 0}));
  // Scale 1.5 makes the radius 150 and the dead zone 0.2 × 150 = 30, so 149 px left reads -(149 -
  // 30) / (150 - 30).
  EXPECT_NEAR(stick.axes().x, -(149.0f - 30.0f) / 120.0f, 1e-6f);
  stick.Release();
  // The right edge grows to 150 px from the centre and, as at normal scale, is itself outside.
  EXPECT_FALSE(stick.Grab(kCentre + Vec2{150, 0}));
}

}  // namespace
}  // namespace stackup
