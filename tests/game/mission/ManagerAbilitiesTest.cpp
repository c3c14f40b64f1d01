// The class loadout through the mission controller: the stored class reaches the player's
// own fields, keys and button icons; the test loadout; the menu's class preview widgets.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/mission/ClassPreview.h"
#include "game/mission/ClassTable.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/shared/ButtonSpriteAnimator.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// Key 1 belongs with button1 and key 2 with button2 throughout these tests.
constexpr KeyCode kKey1 = KeyCode::Alpha1;
constexpr KeyCode kKey2 = KeyCode::Alpha2;

// A controller and a player that never start (their objects stay inactive, so only the
// class loadout runs), and the two ability buttons of the HUD.
class ManagerAbilities : public test::WorldTest {
 protected:
  // Members are built in this order, so the preferences exist before any object or component that
  // may look for them. The store is in memory with an empty path, which keeps the tests from
  // sharing saved values.
  PrefStore& prefs = world.Install(std::make_unique<PrefStore>(world, PrefSettings{.path = {}, .inMemory = true}));
  GameObject& managerObject = world.CreateObject("GlobalParent");
  GameObject& playerObject = world.CreateObject("Player");
  // These pointers don't own anything: the components belong to objects made in the world, and
  // FreshPlayer points player at a new one.
  Manager* manager = nullptr;
  Player* player = nullptr;
  ButtonSpriteAnimator* button1 = nullptr;
  ButtonSpriteAnimator* button2 = nullptr;

  ManagerAbilities() {
    // Both objects are switched off before their components are added, so Manager and Player never
    // sit on an active object, not even briefly.
    managerObject.SetActive(false);
    playerObject.SetActive(false);
    manager = &managerObject.AddComponent<Manager>();
    player = &playerObject.AddComponent<Player>();
    manager->player = player;
    button1 = &MakeButton("Ability1");
    button2 = &MakeButton("Ability2");
    manager->Ability1 = button1;
    manager->Ability2 = button2;
  }

  // Builds a HUD button whose neutral sprite is known. The named scope lives until the function
  // returns, so the Image, the animator and neutralSprite are all set up inside it. Nothing here
  // sets the animator's image pointer or the sprite shown; the tests rely on the animator having
  // done both, since they read "Icons/Empty" through Shown before any icon is assigned.
  ButtonSpriteAnimator& MakeButton(const char* name) {
    GameObject& go = world.CreateObject(name);
    auto scope = world.Construct();
    go.AddComponent<Image>();
    ButtonSpriteAnimator& b = go.AddComponent<ButtonSpriteAnimator>();
    b.neutralSprite = "Icons/Empty";
    return b;
  }

  // Another player, as built, for cases that must not see each other's bindings.
  void FreshPlayer() {
    // The earlier player object stays in the world; only the two pointers move on. The buttons
    // aren't replaced, so they keep the sprite they last showed.
    GameObject& go = world.CreateObject("Player");
    go.SetActive(false);
    player = &go.AddComponent<Player>();
    manager->player = player;
  }

  // Makes a table of index + 1 classes, with c last and gadget-free filler before it, then stores
  // the index that UpdateAbilities reads. Index 3 gives four entries, three of them filler. The
  // index must not be negative, and 0 would overwrite the filler itself.
  void Choose(const ClassObject& c, int index = 1) {
    manager->classes = {ClassObject{.Class_Name = "Zero", .Health = 100, .cost = "0M"}};
    manager->classes.resize(static_cast<std::size_t>(index) + 1, manager->classes[0]);
    manager->classes[static_cast<std::size_t>(index)] = c;
    prefs.SetInt("CurrentClass", index);
  }

  std::string Shown(const ButtonSpriteAnimator* b) const { return b->image->sprite; }
};

// Pointers to members let one loop check kinds that land in different fields. Exactly one of
// floatCount and intCount is set in each case; the loop tests intCount and otherwise dereferences
// floatCount, so a row with neither would be invalid.
struct KindCase {
  const char* name;
  ClassObject loadout;        // carries exactly this one kind
  float Player::*floatCount;  // the player field it lands in, when a float
  int Player::*intCount;      // ... or an int
  KeyCode Player::*key;
  std::string Manager::*icon;
};

// One kind at a time: the count lands in its own player field, the kind takes key 1 and
// button 1 shows its own icon.
TEST_F(ManagerAbilities, EachKindReachesItsOwnPlayerFieldKeyAndIcon) {
  // The count of 4 differs from the 2 grenades a new player starts with, so a value that was never
  // written can't pass. Tear gas lands in the NoiseMaker fields and uses the Noisemaker icon.
  const KindCase cases[] = {
      {"grenade", {.Grenade_Amount = 4}, nullptr, &Player::GrenadeAmount, &Player::Grenade_Key, &Manager::Grenade},
      {"flashbang", {.Flashbang_Amount = 4}, nullptr, &Player::FlashAmount, &Player::Flashbang_Key, &Manager::Flashbang},
      {"EMP", {.EMP_Amount = 4}, nullptr, &Player::EMPAmount, &Player::EMP_Key, &Manager::EMP},
      {"drone", {.Drone_Amount = 4}, &Player::DroneAmount, nullptr, &Player::Drone_Key, &Manager::Drone},
      {"minicam", {.Minicam_Amount = 4}, &Player::MinicamAmount, nullptr, &Player::MiniCam_Key, &Manager::Minicam},
      {"breach", {.BreachCharge_Amount = 4}, nullptr, &Player::Breach_Amount, &Player::Breach_Key,
       &Manager::BreachCharge},
      {"wall", {.WallBreachCharge_Amount = 4}, nullptr, &Player::WallBreach_Amount, &Player::WallBreach_Key,
       &Manager::WallBreachCharge},
      {"tear gas", {.GasGrenade_Amount = 4}, nullptr, &Player::NoiseMakerAmount, &Player::NoiseMaker_Key,
       &Manager::Noisemaker},
      {"adrenaline", {.AdrenalineHealth_Amount = 4}, nullptr, &Player::AdrenalineHealth_Amount,
       &Player::AdrenalineHealth_Key, &Manager::AdrenalineHealth},
      {"shield", {.RiotShieldHP = 4}, &Player::ShieldHp, nullptr, &Player::RiotShield_Key, &Manager::RiotShield},
      {"thermal", {.ThermalVisionAmount = 4}, &Player::ThermalVisionAmount, nullptr, &Player::ThermalVision_Key,
       &Manager::ThermalVision},
      {"ammo bag", {.AmmoBagAmount = 4}, nullptr, &Player::ammoBag_amount, &Player::AmmoBag_Key, &Manager::AmmoBag},
  };
  for (const KindCase& c : cases) {
    // Keys of kinds a class lacks are left alone, so a reused player would still carry the
    // bindings of earlier cases.
    FreshPlayer();
    // The rows are const and carry no health, so a copy gets one. 140 then shows that health
    // arrives together with the gadget.
    ClassObject loadout = c.loadout;
    loadout.Health = 140;
    Choose(loadout);
    manager->UpdateAbilities();
    EXPECT_EQ(manager->class_index, 1) << c.name;
    EXPECT_EQ(player->health, 140) << c.name;
    if (c.intCount) EXPECT_EQ(player->*c.intCount, 4) << c.name;
    else EXPECT_EQ(player->*c.floatCount, 4.0f) << c.name;
    EXPECT_EQ(player->*c.key, kKey1) << c.name;
    EXPECT_EQ(Shown(button1), manager->*c.icon) << c.name;
    // Holds across the whole loop because a single kind takes button 1 and no case writes to
    // button 2.
    EXPECT_EQ(Shown(button2), "Icons/Empty") << c.name;
  }
}

TEST_F(ManagerAbilities, CountsTheClassLacksAreSetToZeroAndKeepTheirKeys) {
  // Bound beforehand to show that a kind with a count of 0 keeps whatever key it had, while
  // Grenade_Key, never bound, stays None.
  player->Drone_Key = KeyCode::G;
  Choose({.Health = 100, .Flashbang_Amount = 2});
  manager->UpdateAbilities();
  EXPECT_EQ(player->GrenadeAmount, 0);  // the player's own start value was 2
  EXPECT_EQ(player->ShieldHp, 0.0f);
  EXPECT_EQ(player->Drone_Key, KeyCode::G);
  EXPECT_EQ(player->Grenade_Key, KeyCode::None);
}

// onKey2 is a list because several kinds can share key 2, yet button 2 has room for one icon. With
// grenade, wall charge and tear gas, the grenade takes key 1, the other two both sit on key 2, and
// the button shows the wall charge.
struct ExampleCase {
  const char* name;
  ClassObject loadout;
  KeyCode Player::*onKey1;
  std::vector<KeyCode Player::*> onKey2;
  std::string Manager::*icon1;
  std::string Manager::*icon2;
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

class ManagerAbilityExamples : public ManagerAbilities, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(ManagerAbilityExamples, BindKeysAndShowIcons) {
  const ExampleCase& c = GetParam();
  // Index 3 instead of the default 1 shows that the stored index picks the row: entries 0 to 2
  // have no gadgets, so reading one of them would bind nothing.
  Choose(c.loadout, 3);
  manager->UpdateAbilities();
  EXPECT_EQ(player->*c.onKey1, kKey1);
  for (auto key : c.onKey2) EXPECT_EQ(player->*key, kKey2);
  EXPECT_EQ(Shown(button1), manager->*c.icon1);
  EXPECT_EQ(Shown(button2), manager->*c.icon2);
}

// Designated initializers must follow the order in which ClassObject declares its fields, so their
// order says nothing about binding. AmmoBagAmount is written before GasGrenade_Amount, yet tear
// gas takes key 1 and the ammo bag key 2.
INSTANTIATE_TEST_SUITE_P(
    Classes, ManagerAbilityExamples,
    ::testing::Values(
        ExampleCase{"FlashbangsAndABreachCharge",
                    {.Flashbang_Amount = 2, .BreachCharge_Amount = 1},
                    &Player::Flashbang_Key,
                    {&Player::Breach_Key},
                    &Manager::Flashbang,
                    &Manager::BreachCharge},
        ExampleCase{"ShieldAndThermalVision",
                    {.RiotShieldHP = 100, .ThermalVisionAmount = 30},
                    &Player::RiotShield_Key,
                    {&Player::ThermalVision_Key},
                    &Manager::RiotShield,
                    &Manager::ThermalVision},
        ExampleCase{"TearGasAndAmmoBag",
                    {.AmmoBagAmount = 1, .GasGrenade_Amount = 2},
                    &Player::NoiseMaker_Key,
                    {&Player::AmmoBag_Key},
                    &Manager::Noisemaker,
                    &Manager::AmmoBag},
        // Tear gas is bound after the wall charge, but comes before it in icon order.
        ExampleCase{"GrenadeWallChargeAndTearGas",
                    {.Grenade_Amount = 1, .WallBreachCharge_Amount = 1, .GasGrenade_Amount = 1},
                    &Player::Grenade_Key,
                    {&Player::WallBreach_Key, &Player::NoiseMaker_Key},
                    &Manager::Grenade,
                    &Manager::WallBreachCharge}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ManagerAbilities, TheTestLoadoutFillsEverythingOnFixedKeysWithoutIcons) {
  manager->TestingAbilities = true;
  // Neither 77 nor the class's 150 is a default, so finding 77 afterwards proves that the test
  // loadout leaves health alone. Likewise 100 grenades, not 1, shows that the class's counts are
  // ignored.
  player->health = 77;
  Choose({.Health = 150, .Grenade_Amount = 1});
  manager->UpdateAbilities();
  EXPECT_EQ(player->health, 77);
  for (int n : {player->GrenadeAmount, player->FlashAmount, player->EMPAmount, player->Breach_Amount,
                player->WallBreach_Amount, player->NoiseMakerAmount, player->AdrenalineHealth_Amount,
                player->ammoBag_amount})
    EXPECT_EQ(n, 100);
  // The float counts need a loop of their own because a braced list in a range-for must hold a
  // single type.
  for (float f : {player->DroneAmount, player->MinicamAmount, player->ShieldHp, player->ThermalVisionAmount})
    EXPECT_EQ(f, 100.0f);
  // Each of the twelve kinds gets its own key, so none share one as they can in a normal loadout:
  // the ten digits, then T and N.
  const std::pair<KeyCode, KeyCode> keys[] = {
      {player->Breach_Key, KeyCode::Alpha1},       {player->Grenade_Key, KeyCode::Alpha2},
      {player->Drone_Key, KeyCode::Alpha3},        {player->MiniCam_Key, KeyCode::Alpha4},
      {player->Flashbang_Key, KeyCode::Alpha5},    {player->WallBreach_Key, KeyCode::Alpha6},
      {player->AdrenalineHealth_Key, KeyCode::Alpha7}, {player->RiotShield_Key, KeyCode::Alpha8},
      {player->ThermalVision_Key, KeyCode::Alpha9}, {player->AmmoBag_Key, KeyCode::Alpha0},
      {player->EMP_Key, KeyCode::T},               {player->NoiseMaker_Key, KeyCode::N},
  };
  for (const auto& [got, want] : keys) EXPECT_EQ(got, want);
  // Breach and grenade sit on keys 1 and 2 here, but the buttons still keep their neutral sprite.
  EXPECT_EQ(Shown(button1), "Icons/Empty");
  EXPECT_EQ(Shown(button2), "Icons/Empty");
}

TEST_F(ManagerAbilities, AStoredClassOutsideTheTableLeavesThePlayerAsItWas) {
  Choose({.Health = 150, .Grenade_Amount = 1});
  // Choose built a table of two, filler included, with valid indices 0 and 1. Moving the stored
  // index to 9 afterwards puts it past the end.
  prefs.SetInt("CurrentClass", 9);
  // Taken before the call, so the test compares with the player's own start values instead of
  // repeating them.
  const int health = player->health, grenades = player->GrenadeAmount;
  manager->UpdateAbilities();
  EXPECT_EQ(player->health, health);
  EXPECT_EQ(player->GrenadeAmount, grenades);
  EXPECT_EQ(player->Grenade_Key, KeyCode::None);
  EXPECT_TRUE(world.log().Contains("stored class 9 is not in the table of 2 classes"));
}

TEST_F(ManagerAbilities, OnlyTheAbilityKeysHaveButtons) {
  // A kind really is bound to T, so the unchanged buttons show that the key itself has no button,
  // not that the lookup found nothing.
  player->EMP_Key = KeyCode::T;
  manager->AssignButton(KeyCode::T);
  EXPECT_EQ(Shown(button1), "Icons/Empty");
  EXPECT_EQ(Shown(button2), "Icons/Empty");
  manager->AssignButton(kKey2);  // nothing on key 2: the button keeps its sprite
  EXPECT_EQ(Shown(button2), "Icons/Empty");
}

TEST_F(ManagerAbilities, TheShippedClassesAllApply) {
  // Replaces the made-up table with the one from the content directory. The assertion after it
  // stops the test on a failed load, since an empty table would let the loop pass without checking
  // anything.
  const LoadStatus loaded = LoadClassTable(std::filesystem::path(STACKUP_CONTENT_DIR) / kClassTableFile, manager->classes);
  ASSERT_TRUE(loaded) << loaded.message;
  for (std::size_t i = 0; i < manager->classes.size(); ++i) {
    // A new player per class keeps the keys bound for one class from carrying into the next.
    FreshPlayer();
    prefs.SetInt("CurrentClass", static_cast<int>(i));
    manager->UpdateAbilities();
    EXPECT_EQ(player->health, manager->classes[i].Health) << manager->classes[i].Class_Name;
    EXPECT_NE(Shown(button1), "Icons/Empty") << manager->classes[i].Class_Name;
  }
}

// The menu preview writes into the menu's own widgets; slots no kind writes keep their look.
TEST_F(ManagerAbilities, TheMenuPreviewShowsTearGasSecond) {
  GameObject& menu = world.CreateObject("ClassPreview");
  auto& health = menu.AddComponent<Text>();
  GameObject& slot1 = world.CreateObject("Slot1");
  GameObject& slot2 = world.CreateObject("Slot2");
  // The fields are filled by position: health text, then label and image for slot 1, then the same
  // for slot 2. Label and image share a slot object but are separate components.
  const ClassPreviewView view{&health, &slot1.AddComponent<Text>(), &slot1.AddComponent<Image>(),
                              &slot2.AddComponent<Text>(), &slot2.AddComponent<Image>()};

  // The preview's order differs from the mission's: here the ammo bag comes first and tear gas
  // second, while in the mission the same pair puts tear gas on key 1. Only some labels carry a
  // count: 3 gas grenades read "Tear Gas x3", but 2 ammo bags just "Ammo Bag".
  ShowClassPreview({.Health = 110, .AmmoBagAmount = 2, .GasGrenade_Amount = 3}, *manager, view);
  EXPECT_EQ(health.text, "Health: 110");
  EXPECT_EQ(view.ability1Label->text, "Ammo Bag");
  EXPECT_EQ(view.ability1Image->sprite, manager->AmmoBag);
  EXPECT_EQ(view.ability2Label->text, "Tear Gas x3");
  EXPECT_EQ(view.ability2Image->sprite, manager->Noisemaker);

  // A one-gadget class leaves slot 2 showing the class browsed before.
  ShowClassPreview({.Health = 90, .RiotShieldHP = 100}, *manager, view);
  // Both calls must share one view, because the slot 2 text checked next is what the first call
  // left there.
  EXPECT_EQ(view.ability1Label->text, "Riot Shield");
  EXPECT_EQ(view.ability2Label->text, "Tear Gas x3");
}

}  // namespace
}  // namespace stackup
