/*
 * Checks how a UI rectangle turns anchors, pivot, size delta and anchored position into a size and
 * a place on a 1920 × 1080 screen. The fixture stretches a canvas over the screen and puts one
 * element under it; tests set the element's layout and read the transform's world position, which
 * here is in pixels from the bottom-left. Anchored position is the value that must stay fixed when
 * anchors or the screen change, while the world position is worked out again.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// A full-screen canvas on a 1920 × 1080 screen with one element under it.
class RectTransformTest : public test::WorldTest {
 protected:
  RenderSystem& render = world.Install(std::make_unique<RenderSystem>(world));
  UiSystem& ui = world.Install(std::make_unique<UiSystem>(world));
  // Members are initialized in the order declared, so the canvas exists and is stretched before
  // the element is parented to it.
  GameObject& canvasObject = world.CreateObject("Canvas");
  RectTransform& canvas = Stretch(canvasObject.AddComponent<RectTransform>());
  GameObject& elementObject = world.CreateObject("Fire", &canvasObject.transform());
  RectTransform& element = elementObject.AddComponent<RectTransform>();

  // Anchors on opposite corners with zero size delta make the rectangle equal to its parent's,
  // whatever size that is.
  static RectTransform& Stretch(RectTransform& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    return r;
  }
  Vec3 World() const { return elementObject.transform().position(); }
};

// One row of layout inputs with the screen point expected for them.
struct Layout {
  Vec2 anchorMin, anchorMax, pivot, anchored, size;
  Vec2 screen;  // where the pivot lands, pixels from the bottom-left
};

class RectLayout : public RectTransformTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(RectLayout, PivotLandsAtTheAnchorPlusAnchoredPosition) {
  const Layout& c = GetParam();
  element.SetAnchorMin(c.anchorMin);
  element.SetAnchorMax(c.anchorMax);
  element.SetPivot(c.pivot);
  element.SetSizeDelta(c.size);
  element.SetAnchoredPosition(c.anchored);
  EXPECT_NEAR(World().x, c.screen.x, 1e-3f);
  EXPECT_NEAR(World().y, c.screen.y, 1e-3f);
  EXPECT_EQ(element.anchoredPosition(), c.anchored);
}

// The expected point is the anchor's pixel position plus the anchored offset: the top-right row
// gives 1920 - 30 = 1890 and 1080 - 40 = 1040.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(Layout{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {960, 540}},
                      Layout{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {100, 100}, {1060, 490}},
                      Layout{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}, {10, 20}},        // bottom-left
                      Layout{{1, 1}, {1, 1}, {1, 1}, {-30, -40}, {200, 80}, {1890, 1040}},   // top-right
                      // Stretched across the bottom: the anchor point is between the anchors.
                      Layout{{0, 0}, {1, 0}, {0.5f, 0}, {0, 15}, {0, 60}, {960, 15}}));

TEST_F(RectTransformTest, RectSizeComesFromAnchorsAndSizeDelta) {
  element.SetAnchorMin({0, 0});
  element.SetAnchorMax({0.5f, 1});
  element.SetSizeDelta({-20, 10});
  const Rect r = element.rect();
  // Size is the anchor span times the parent's size, plus the size delta: 0.5 × 1920 - 20 = 940
  // and 1 × 1080 + 10 = 1090. The rectangle is measured from the pivot, so x is -0.5 × 940 = -470.
  EXPECT_FLOAT_EQ(r.width, 940.0f);
  EXPECT_FLOAT_EQ(r.height, 1090.0f);
  EXPECT_FLOAT_EQ(r.x, -470.0f);  // pivot in the middle
}

TEST_F(RectTransformTest, AnchoredPositionSurvivesAScreenResize) {
  element.SetAnchorMin({1, 0});
  element.SetAnchorMax({1, 0});
  element.SetAnchoredPosition({-100, 100});
  EXPECT_NEAR(World().x, 1820.0f, 1e-3f);
  render.SetResolution(1200, 540, true);
  Frames(1);  // the UI system lays out again at the next frame
  EXPECT_EQ(element.anchoredPosition(), (Vec2{-100, 100}));
  // The anchor moved with the right edge from 1920 to 1200, and the offset of -100 still applies.
  EXPECT_NEAR(World().x, 1100.0f, 1e-3f);
  EXPECT_NEAR(World().y, 100.0f, 1e-3f);
}

TEST_F(RectTransformTest, BuilderLocalPositionCountsAsAnchoredAndScaleIsTheTransforms) {
  GameObject& o = world.CreateObject("Reload", &canvasObject.transform());
  // Set before the RectTransform exists, so adding the component has to take it over as the
  // anchored position. Default anchors are in the middle, hence 960 - 300 = 660.
  o.transform().SetLocalPosition({-300, 200, 0});
  RectTransform& r = o.AddComponent<RectTransform>();
  EXPECT_EQ(r.anchoredPosition(), (Vec2{-300, 200}));
  EXPECT_NEAR(o.transform().position().x, 660.0f, 1e-3f);
  r.SetLocalScale({1.2f, 1.2f, 0});
  EXPECT_EQ(o.transform().localScale(), (Vec3{1.2f, 1.2f, 0}));
}

TEST_F(RectTransformTest, ChangingAnchorsKeepsTheAnchoredPosition) {
  element.SetAnchoredPosition({50, 60});
  element.SetAnchorMin({0, 0});
  element.SetAnchorMax({0, 0});
  EXPECT_EQ(element.anchoredPosition(), (Vec2{50, 60}));
  // The element stood at 960 + 50 = 1010 until the anchors moved to the corner; now the same
  // offset counts from 0.
  EXPECT_NEAR(World().x, 50.0f, 1e-3f);
}

}  // namespace
}  // namespace stackup
