/*
 * Drives the UI controls directly through their methods and checks the resulting value, the return
 * value and which listeners ran. Listeners append to local vectors or counters, so a test can see
 * both the order of calls and the calls that must not happen. Each control sits under a panel,
 * which lets a group on the parent affect it. The application test needs no control and builds its
 * own world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class ControlsTest : public test::WorldTest {
 protected:
  GameObject& panel = world.CreateObject("Panel");
  // The panel is declared first because members are initialized in that order and this one needs
  // it as parent.
  GameObject& control = world.CreateObject("Control", &panel.transform());
};

TEST_F(ControlsTest, ButtonClickRunsListenersOnlyWhenInteractable) {
  Button& b = control.AddComponent<Button>();
  std::vector<int> calls;
  b.onClick.AddListener([&] { calls.push_back(1); });
  // The returned id is the handle for removing this listener later; listeners run in the order
  // they were added.
  const int second = b.onClick.AddListener([&] { calls.push_back(2); });
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  // From here only the first listener is left. The three refused clicks below add nothing, so the
  // final list gains a single 1, from the last click.
  b.onClick.RemoveListener(second);
  b.interactable = false;
  EXPECT_FALSE(b.Click());
  b.interactable = true;
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  group.interactable = false;  // a locked panel locks what is in it
  EXPECT_FALSE(b.Click());
  group.interactable = true;
  control.SetActive(false);
  EXPECT_FALSE(b.Click());
  control.SetActive(true);
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

TEST_F(ControlsTest, ListenerMayRemoveItselfOrClickAgain) {
  Button& b = control.AddComponent<Button>();
  int once = 0, nested = 0;
  int id = 0;
  // The lambda captures id by reference because its value is known only once AddListener returns,
  // which is before any click.
  id = b.onClick.AddListener([&] {
    ++once;
    b.onClick.RemoveListener(id);
  });
  b.onClick.AddListener([&] {
    // The first outer click recurses until nested reaches 3, and the second adds one more without
    // recursing: 4 in total. The self-removing listener must already be out of the list during
    // those inner clicks, or once would exceed 1.
    if (++nested < 3) b.Click();
  });
  b.Click();
  b.Click();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(nested, 4);
  EXPECT_EQ(b.onClick.listenerCount(), 1u);
}

TEST_F(ControlsTest, CopiesHaveNoListeners) {
  Button& b = control.AddComponent<Button>();
  int calls = 0;
  b.onClick.AddListener([&] { ++calls; });
  // Cloning copies the component but not its listeners, whose captures belong to the original's
  // owner.
  Button* copy = world.Clone(control).GetComponent<Button>();
  copy->Click();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(copy->onClick.listenerCount(), 0u);
}

// One row: the slider's range and rounding, the value asked for, and the value it must end up
// holding.
struct SliderCase {
  float min, max;
  bool whole;
  float set;
  float value;
};

class SliderValues : public ControlsTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValues, ValueIsClampedAndRounded) {
  const SliderCase& c = GetParam();
  Slider& s = control.AddComponent<Slider>();
  s.minValue = c.min;
  s.maxValue = c.max;
  s.wholeNumbers = c.whole;
  std::vector<float> seen;
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s.SetValue(c.set);
  EXPECT_FLOAT_EQ(s.value(), c.value);
  s.SetValue(c.set);  // unchanged: no second call
  // The slider starts at 0, so a row that ends at 0 never changes and expects no call. Other rows
  // expect exactly one, although SetValue runs twice.
  EXPECT_EQ(seen.size(), c.value == 0.0f ? 0u : 1u);
}

// Clamping takes 2 to 1 and -1 to 0; whole numbers round to the nearest, 3.6 to 4 and -2.4 to -2.
INSTANTIATE_TEST_SUITE_P(Cases, SliderValues,
                         ::testing::Values(SliderCase{0, 1, false, 0.35f, 0.35f}, SliderCase{0, 1, false, 2.0f, 1.0f},
                                           SliderCase{0, 1, false, -1.0f, 0.0f}, SliderCase{1, 10, true, 3.6f, 4.0f},
                                           SliderCase{-5, 5, true, -2.4f, -2.0f}));

TEST_F(ControlsTest, SliderRestoreWithoutNotify) {
  Slider& s = control.AddComponent<Slider>();
  int calls = 0;
  s.onValueChanged.AddListener([&](float) { ++calls; });
  // Stores the value as SetValue would but stays silent. With the default range of 0 to 1, the
  // normalized value is the same number.
  s.SetValueWithoutNotify(0.75f);
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.75f);
  EXPECT_EQ(calls, 0);
}

TEST_F(ControlsTest, InputFieldLimitsCharactersAndReportsTheEndOfEditing) {
  InputField& f = control.AddComponent<InputField>();
  f.characterLimit = 5;
  std::vector<std::string> changed, ended;
  f.onValueChanged.AddListener([&](const std::string& t) { changed.push_back(t); });
  f.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  // Submitting cuts the text to the limit first, so both the stored text and the end-of-edit
  // listener get the short form.
  EXPECT_TRUE(f.Submit("12345678"));
  EXPECT_EQ(f.text(), "12345");
  EXPECT_EQ(ended, (std::vector<std::string>{"12345"}));
  f.SetText("Zoë Ålund");  // code points, not bytes
  EXPECT_EQ(f.text(), "Zoë Å");
  // Submit and SetText each reported one change, but only Submit ends editing, which is why ended
  // stays at one entry.
  EXPECT_EQ(changed.size(), 2u);
  f.interactable = false;
  EXPECT_FALSE(f.Submit("x"));
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(ControlsTest, DropdownClampsItsChoiceAndNamesIt) {
  Dropdown& d = control.AddComponent<Dropdown>();
  EXPECT_EQ(d.captionText(), "");
  d.AddOptions({"Day", "Night"});
  std::vector<int> seen;
  d.onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  EXPECT_TRUE(d.Choose(1));
  EXPECT_EQ(d.captionText(), "Night");
  // With two options 9 clamps to index 1, already chosen, so listeners stay quiet. Then -3 clamps
  // to 0, a real change, giving the sequence 1, 0.
  d.SetValue(9);  // clamped to the last option: no change
  d.SetValue(-3);
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  d.ClearOptions();
  EXPECT_EQ(d.value(), 0);
}

TEST_F(ControlsTest, ImageFillAndGroupAlpha) {
  Image& img = control.AddComponent<Image>();
  img.SetFillAmount(1.4f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.color = {0, 0, 0, 0};  // the scope overlay hidden by alpha
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  control.AddComponent<CanvasGroup>().alpha = 0.5f;
  // Group alphas multiply up the hierarchy: 0.5 × 0.5 = 0.25. The image's own zero alpha takes no
  // part.
  EXPECT_FLOAT_EQ(GroupAlpha(control.transform()), 0.25f);
}

TEST(ApplicationTest, LinksAndQuitAreRecorded) {
  World world;
  UiSystem& ui = world.Install(std::make_unique<UiSystem>(world));
  ui.application().OpenURL("https://example.invalid/channel");
  EXPECT_EQ(ui.application().openedUrls(), (std::vector<std::string>{"https://example.invalid/channel"}));
  EXPECT_FALSE(ui.application().quitRequested());
  // Quitting only sets a flag for the host to read; the process goes on, as the next check needs.
  ui.application().Quit();
  EXPECT_TRUE(ui.application().quitRequested());
  EXPECT_TRUE(world.log().Contains("open URL https://example.invalid/channel"));
}

}  // namespace
}  // namespace stackup
