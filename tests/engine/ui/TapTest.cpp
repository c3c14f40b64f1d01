// A tap (the primary pointer button going down) clicks the button under the pointer: only
// on the frame it goes down, only inside the button's rectangle (edges as the rectangle
// holds them), only when the button could be pressed, and the one made last where two overlap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/TapDriver.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class TapTest : public test::WorldTest {
 protected:
  void SetUp() override {
    test::InstallFinger(world);
    world.Install(std::make_unique<RenderSystem>(world));
    world.Install(std::make_unique<UiSystem>(world));
  }
  // A 200 × 100 button centred at `at` on the screen, counting its clicks into `clicks`.
  Button& MakeButton(const char* name, Vec2 at, std::vector<const char*>& clicks) {
    GameObject& o = world.CreateObject(name);
    RectTransform& rt = o.AddComponent<RectTransform>();
    // Anchored at the screen's bottom-left, so the anchored position is in screen pixels.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetSizeDelta({200, 100});
    rt.SetAnchoredPosition(at);
    Button& b = o.AddComponent<Button>();
    b.onClick.AddListener([&clicks, name] { clicks.push_back(name); });
    return b;
  }
  void Tap(Vec2 at) {
    test::PlaceFinger(world, at, true);
    Frames(1);
    test::PlaceFinger(world, at, false);
    Frames(1);
  }
};

TEST_F(TapTest, ATapClicksTheButtonUnderThePointerOnce) {
  std::vector<const char*> clicks;
  MakeButton("Extract", {960, 900}, clicks);
  const Rect r = world.Find("Extract")->GetComponent<RectTransform>()->screenRect();
  ASSERT_EQ(r, (Rect{860, 850, 200, 100}));

  // Held for many frames: one click, on the frame it went down.
  test::PlaceFinger(world, {960, 900}, true);
  Frames(1);
  EXPECT_EQ(clicks.size(), 1u);
  Frames(5);
  EXPECT_EQ(clicks.size(), 1u) << "holding is not tapping again";
  test::PlaceFinger(world, {960, 900}, false);
  Frames(1);

  struct Case {
    Vec2 at;
    bool hits;
  };
  // The rectangle holds its lower-left edges and not its upper-right ones.
  const Case cases[] = {{{860, 850}, true},  {{859.9f, 900}, false}, {{1059.9f, 949.9f}, true},
                        {{1060, 900}, false}, {{960, 950}, false},    {{960, 849.9f}, false}};
  for (const Case& c : cases) {
    clicks.clear();
    Tap(c.at);
    EXPECT_EQ(clicks.size(), c.hits ? 1u : 0u) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(TapTest, OverlapsGoToTheLastMadeAndHiddenButtonsAreSkipped) {
  std::vector<const char*> clicks;
  MakeButton("Under", {500, 500}, clicks);
  Button& over = MakeButton("Over", {550, 500}, clicks);
  Tap({540, 500});
  EXPECT_EQ(clicks, (std::vector<const char*>{"Over"}));
  over.gameObject().SetActive(false);
  Tap({540, 500});
  EXPECT_EQ(clicks, (std::vector<const char*>{"Over", "Under"}));
  over.gameObject().SetActive(true);
  over.interactable = false;
  Tap({540, 500});
  EXPECT_EQ(clicks, (std::vector<const char*>{"Over", "Under", "Under"}));
}

}  // namespace
}  // namespace stackup
