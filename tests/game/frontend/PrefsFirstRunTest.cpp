/*
 * Checks the steps that give a preference store its first values and must leave a player's own
 * values alone afterwards. Most tests open the menu, change some entries and open it again, then
 * compare what was kept with what was replaced. A value that reads as zero or empty, including one
 * stored with the wrong type, can count as missing and is then filled in. The mission choice is
 * the exception: opening the menu resets it even when it is set.
 */
#include "game/frontend/PrefsFirstRun.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/OwnedList.h"
#include "game/frontend/PrefKeys.h"

namespace stackup {
namespace {

const std::vector<HudElementLayout> kDesigned = {{-300, 120, 1}, {280, -90, 1.5f}};

class PrefsFirstRunTest : public ::testing::Test {
 protected:
  // Declared before the store, which is built on it and has to be destroyed first.
  World world;
  PrefStore store{world, {.path = "", .inMemory = true}};

  // What the menu scene does when it opens.
  void OpenMenu() {
    InitMenuPrefs(store);
    InitSettingsPrefs(store, kDesigned, 1920, 1080);
  }
};

TEST_F(PrefsFirstRunTest, FreshInstallValues) {
  OpenMenu();
  InitMissionPrefs(store);

  using Expected = std::variant<int, float, std::string>;
  // Keys are spelled out instead of taken from pref, so a changed key string or value type fails
  // here.
  const std::pair<std::string_view, Expected> expected[] = {
      {"Money", 0},
      {"Gold", 0},
      {"CurrentClass", 0},
      {"ClassUnlocked", std::string(",0,")},
      {"CurrentGun", 0},
      {"CurrentSecondaryGun", 12},
      {"GunsUnlocked", std::string(",0,,12,")},
      {"CurrentScope", 0},
      {"CurrentLevelIndex", 0},
      {"NightMode", 0},
      {"Code", std::string("11111")},
      {"GFXSetting", 1},
      {"Shadows", 0},
      {"transparency", 1.0f},
      {"Height", 1080},
      {"Width", 1920},
      {"SensX", 3.0f},
      {"SensY", 3.0f},
      {"AdAvailable", 1},
      {"adTimer", 0.0f},
      {"HUDLayout1", EncodeHudLayout(kDesigned)},
      {"DefaultHUD1", EncodeHudLayout(kDesigned)},
  };
  // The type held by the variant picks the getter: 1 is read as an int, 1.0f as a float.
  for (const auto& [key, value] : expected) {
    if (const int* i = std::get_if<int>(&value)) {
      EXPECT_EQ(store.GetInt(key), *i) << key;
    } else if (const float* f = std::get_if<float>(&value)) {
      EXPECT_EQ(store.GetFloat(key), *f) << key;
    } else {
      EXPECT_EQ(store.GetString(key), std::get<std::string>(value)) << key;
    }
  }
  EXPECT_TRUE(IsOwned(store, pref::GunsUnlocked, 0));
  EXPECT_TRUE(IsOwned(store, pref::GunsUnlocked, 12));
  EXPECT_TRUE(IsOwned(store, pref::ClassUnlocked, 0));
}

TEST_F(PrefsFirstRunTest, MenuOpeningResetsTheMissionChoiceOnly) {
  OpenMenu();
  Write(store, pref::CurrentLevelIndex, 5);
  Write(store, pref::NightMode, 1);
  // This and the values below differ from the first-run ones, so a second initialisation that
  // overwrote them would show.
  Write(store, pref::Money, 900);
  AddOwned(store, pref::GunsUnlocked, 1);
  Write(store, pref::CurrentGun, 1);
  Write(store, pref::AdAvailable, 4);
  Write(store, pref::GFXSetting, 2);
  OpenMenu();
  EXPECT_EQ(Read(store, pref::CurrentLevelIndex), 0);
  EXPECT_EQ(Read(store, pref::NightMode), 0);
  EXPECT_EQ(Read(store, pref::Money), 900);
  // Each entry brings its own comma on both sides, so adding 1 to ",0,,12," appends ",1," and
  // neighbours are parted by two commas.
  EXPECT_EQ(Read(store, pref::GunsUnlocked), ",0,,12,,1,");
  EXPECT_EQ(Read(store, pref::CurrentGun), 1);
  EXPECT_EQ(Read(store, pref::AdAvailable), 4);
  EXPECT_EQ(Read(store, pref::GFXSetting), 2);
  EXPECT_FALSE(IsOwned(store, pref::GunsUnlocked, 10));
}

TEST_F(PrefsFirstRunTest, SecondaryGunStillZeroAppendsTheEntryAgain) {
  OpenMenu();
  // Zero counts as no secondary gun chosen. The step looks at this value alone and not at the
  // list, so 12 is appended although it is already there.
  Write(store, pref::CurrentSecondaryGun, 0);
  OpenMenu();
  EXPECT_EQ(Read(store, pref::GunsUnlocked), ",0,,12,,12,");
  EXPECT_EQ(Read(store, pref::CurrentSecondaryGun), 12);
}

TEST_F(PrefsFirstRunTest, ZeroSensitivityIsReplacedAndOthersKept) {
  OpenMenu();
  // An absent float also reads as 0, so a stored 0 cannot be told from a missing one and gets the
  // default 3.
  Write(store, pref::SensX, 0.0f);
  Write(store, pref::SensY, 7.5f);
  // Covers only the first of the two designed elements, yet it is kept as it is and not completed.
  Write(store, pref::HUDLayout1, "1I1I1I");
  OpenMenu();
  EXPECT_EQ(Read(store, pref::SensX), 3.0f);
  EXPECT_EQ(Read(store, pref::SensY), 7.5f);
  EXPECT_EQ(Read(store, pref::HUDLayout1), "1I1I1I");  // the user's layout stays
}

TEST_F(PrefsFirstRunTest, RoomCodeKeptOnceChosen) {
  Write(store, pref::Code, "48213");
  InitMissionPrefs(store);
  EXPECT_EQ(Read(store, pref::Code), "48213");
}

// Values another build stored with the wrong type read as absent: the first-run steps treat
// them as missing and store proper values, the store logs each key once, nothing crashes.
TEST_F(PrefsFirstRunTest, WrongTypedValuesReadAsAbsent) {
  store.SetInt("GunsUnlocked", 5);
  store.SetString("CurrentSecondaryGun", "12");
  store.SetString("SensX", "fast");
  store.SetFloat("Height", 1080.0f);
  // The same digits as the default code but stored as an int, so it still has to be replaced by
  // text.
  store.SetInt("Code", 11111);
  store.SetFloat("HUDLayout1", 2.0f);

  EXPECT_EQ(Read(store, pref::GunsUnlocked), "");
  EXPECT_EQ(Read(store, pref::CurrentSecondaryGun), 0);
  EXPECT_EQ(Read(store, pref::SensX), 0.0f);
  std::vector<HudElementLayout> layout = kDesigned;
  // No element is covered, so the list keeps the designed layout it came with.
  EXPECT_EQ(LoadHudLayout(store, layout), 0u);

  OpenMenu();
  InitMissionPrefs(store);
  EXPECT_EQ(Read(store, pref::GunsUnlocked), ",0,,12,");
  EXPECT_EQ(Read(store, pref::CurrentSecondaryGun), 12);
  EXPECT_EQ(Read(store, pref::SensX), 3.0f);
  EXPECT_EQ(Read(store, pref::Height), 1080);
  EXPECT_EQ(Read(store, pref::Code), "11111");
  // The key was read above and again by the menu's step before a proper value replaced it, yet it
  // is logged once.
  EXPECT_EQ(world.log().Count("\"GunsUnlocked\""), 1u);
}

TEST_F(PrefsFirstRunTest, StoredLayoutAppliesOverTheDesignedOne) {
  OpenMenu();
  std::vector<HudElementLayout> moved = {{10, 20, 0.8f}, {30, 40, 1.2f}};
  // Writes the player's layout only; the default is kept under its own key.
  SaveHudLayout(store, moved);
  std::vector<HudElementLayout> layout = kDesigned;
  EXPECT_EQ(LoadHudLayout(store, layout), 2u);
  EXPECT_EQ(layout[1].scale, 1.2f);
  EXPECT_EQ(Read(store, pref::DefaultHUD1), EncodeHudLayout(kDesigned));  // the default stays
}

}  // namespace
}  // namespace stackup
