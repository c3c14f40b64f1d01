// The HUD settings: the menu's first start keeps the designed layout, the mission applies the
// stored one, and one frame later the touch kit's placeholders follow their elements by name.
#include "game/frontend/Settings.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/HudLayoutCodec.h"
#include "game/frontend/PrefKeys.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class SettingsTest : public test::WorldTest {
 protected:
  // Canvas and rig are anchored at the corner, and the rig has no size, so an anchored position
  // reads back as the same world position, which the tests compare directly.
  SettingsTest() {
    RectTransform& c = canvas.AddComponent<RectTransform>();
    c.SetAnchorMin({0, 0});
    c.SetAnchorMax({0, 0});
    RectTransform& r = rig.AddComponent<RectTransform>();
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetSizeDelta({0, 0});
    // Element k stands at (100 k, 50), scale 1.
    for (std::size_t k = 0; k < Settings::kLayoutOrder.size(); ++k) {
      GameObject& e = world.CreateObject(std::string(Settings::kLayoutOrder[k]), &canvas.transform());
      e.AddComponent<RectTransform>().SetAnchoredPosition({100.0f * static_cast<float>(k), 50});
      elements[k] = &e;
    }
  }
  // Called by each test after it has prepared the store, because the stored layout is applied in
  // the first frame. The fields are filled right after the component is added, before a frame
  // runs.
  Settings& AddSettings(bool menu) {
    Settings& s = canvas.AddComponent<Settings>();
    s.Menu = menu;
    // Elements are handed over by name, in the order in which the layout text lists them.
    for (std::size_t k = 0; k < elements.size(); ++k) s.SetElement(Settings::kLayoutOrder[k], elements[k]);
    s.UITouchRig = &rig;
    return s;
  }
  GameObject& Placeholder(const char* name) {
    GameObject& o = world.CreateObject(name, &rig.transform());
    // Far from where the elements stand, so a placeholder that did not move is easy to tell from
    // one that did.
    o.AddComponent<RectTransform>().SetAnchoredPosition({-500, -500});
    return o;
  }
  static Vec3 At(const GameObject& o) { return o.transform().position(); }

  // These members are initialised in this order before the constructor's body runs. The rig takes
  // the canvas as its parent and so has to come after it.
  PrefStore& store = world.Install(std::make_unique<PrefStore>(world, PrefSettings{.path = "", .inMemory = true}));
  GameObject& canvas = world.CreateObject("Canvas");
  std::array<GameObject*, Settings::kLayoutOrder.size()> elements{};
  GameObject& rig = world.CreateObject("UITouchRig", &canvas.transform());
};

TEST_F(SettingsTest, PlaceholdersFollowTheirElementsOneFrameAfterTheLayout) {
  // Attack (element 2) moved to (900, 700) and grown to 1.2; the text covers nothing further.
  Write(store, pref::HUDLayout1, std::string("0I50I1I100I50I1I900I700I1.2I"));
  struct Case {
    const char* placeholder;
    // Index into kLayoutOrder, and so into elements.
    int element;  // -1: matches none and stays
  };
  const Case cases[] = {
      {"JumpInitialPosition", 1},         {"AttackInitialPosition", 2},     {"ReloadInitialPosition", 3},
      {"LeanLInitialPosition", 4},        {"LeanRInitialPosition", 5},      {"AimInitialPosition", 6},
      {"Ability1InitialPosition", 7},     {"Ability2InitialPosition", 8},   {"KnifeInitialPosition", 9},
      {"JoystickMoveInitialPosition", 0}, {"ExtractionInitialPosition", 10}, {"PauseInitialPosition", 11},
      {"JumpOrReload", 3},  // several tests match: the last one wins
      {"Minimap", -1},
  };
  std::vector<GameObject*> placeholders;
  for (const Case& c : cases) placeholders.push_back(&Placeholder(c.placeholder));
  // All placeholders start at the same point, so one position serves for the whole list.
  const Vec3 before = At(*placeholders[0]);
  AddSettings(false);

  Frames(1);  // the scene's first frame: the layout is applied, the rig not yet moved
  EXPECT_EQ(At(*elements[2]), (Vec3{900, 700, 0}));
  EXPECT_EQ(elements[2]->transform().localScale(), (Vec3{1.2f, 1.2f, 1}));
  for (GameObject* p : placeholders) EXPECT_EQ(At(*p), before) << p->name() << " moved early";

  Frames(1);
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const Case& c = cases[i];
    // Read from the element itself, so both kinds are covered: element 2 was moved by the text,
    // while element 3 lies beyond its nine numbers and still stands at (300, 50).
    const Vec3 expected = c.element < 0 ? before : At(*elements[static_cast<std::size_t>(c.element)]);
    EXPECT_EQ(At(*placeholders[i]), expected) << c.placeholder;
  }
  // Following includes the scale: this placeholder belongs to element 2, which the text grew to
  // 1.2.
  EXPECT_EQ(placeholders[1]->transform().localScale(), (Vec3{1.2f, 1.2f, 1})) << "the fire control kept its size";
}

TEST_F(SettingsTest, TheMenuKeepsTheDesignedLayoutOnceAndTheMissionReadsIt) {
  // Changed before Settings exists, so the 1.5 can reach the stored text only if the layout is
  // read from the elements themselves.
  elements[2]->GetComponent<RectTransform>()->SetLocalScale({1.5f, 1.5f, 1});
  std::array<HudElementLayout, Settings::kLayoutOrder.size()> designed{};
  for (std::size_t k = 0; k < designed.size(); ++k) designed[k] = {100.0f * static_cast<float>(k), 50, k == 2 ? 1.5f : 1};
  AddSettings(true);
  Frames(2);
  EXPECT_EQ(Read(store, pref::DefaultHUD1), EncodeHudLayout(designed));
  // With nothing stored yet, the designed layout goes under both keys, as the default and as the
  // player's current one.
  EXPECT_EQ(Read(store, pref::HUDLayout1), EncodeHudLayout(designed));

  // A layout the player saved is not overwritten by the next menu start.
  Write(store, pref::HUDLayout1, std::string("7I8I2I"));
  canvas.GetComponent<Settings>()->UpdateHUD();
  EXPECT_EQ(Read(store, pref::HUDLayout1), "7I8I2I");
  // The default is not taken afresh from the elements, although element 0 now stands at (7, 8).
  EXPECT_EQ(Read(store, pref::DefaultHUD1), EncodeHudLayout(designed));
  EXPECT_EQ(At(*elements[0]), (Vec3{7, 8, 0}));
}

TEST_F(SettingsTest, TheMissionNeverStoresALayout) {
  AddSettings(false);
  Frames(3);
  // An absent text reads as "", which covers no element, so the designed positions stay: element 5
  // remains at x = 500.
  EXPECT_EQ(Read(store, pref::DefaultHUD1), "");
  EXPECT_EQ(Read(store, pref::HUDLayout1), "");
  EXPECT_EQ(At(*elements[5]), (Vec3{500, 50, 0})) << "an absent layout moved an element";
}

}  // namespace
}  // namespace stackup
