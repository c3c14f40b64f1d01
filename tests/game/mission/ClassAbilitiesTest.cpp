// Ability keys, button icons and the menu preview of a class.
#include "game/mission/ClassAbilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace stackup {
namespace {

using K = GadgetKind;

// GadgetKeys and GadgetCounts are both indexed by the enumerator's value, so reordering the enum
// moves the entries in both.
constexpr std::size_t I(GadgetKind k) { return static_cast<std::size_t>(k); }

// Keys before binding: none of them 1 or 2.
GadgetKeys UnboundKeys() {
  GadgetKeys keys{};
  // Kind i gets the key i places after A, so a later lookup for key 1 or 2 can match only the
  // kinds a test has put there itself.
  for (std::size_t i = 0; i < kGadgetKindCount; ++i) keys[i] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
  return keys;
}

struct BindingCase {
  const char* name;
  ClassObject loadout;
  K onKey1;
  // Listed in binding order, because the expected bindings are compared element by element.
  std::vector<K> onKey2;
  std::optional<K> icon2;  // what button 2 shows
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.name; }

class ClassBinding : public ::testing::TestWithParam<BindingCase> {};

TEST_P(ClassBinding, FirstCarriedKindTakesKey1AndTheRestShareKey2) {
  const BindingCase& c = GetParam();
  // One kind has key 1 to itself; each further kind adds an entry with the same key 2.
  std::vector<AbilityBinding> expected{{c.onKey1, kAbilityKey1}};
  for (K k : c.onKey2) expected.push_back({k, kAbilityKey2});
  const std::vector<AbilityBinding> bindings = AbilityBindings(CountsOf(c.loadout));
  EXPECT_EQ(bindings, expected);

  // SpriteKindFor works from a table of keys, not from the bindings, so the bindings are first
  // written into a table that has nothing on either ability key. Where two kinds share key 2, as
  // wall charge and tear gas do, the lookup still returns a single kind.
  GadgetKeys keys = UnboundKeys();
  for (const AbilityBinding& b : bindings) keys[I(b.kind)] = b.key;
  EXPECT_EQ(SpriteKindFor(keys, kAbilityKey1), c.onKey1);
  EXPECT_EQ(SpriteKindFor(keys, kAbilityKey2), c.icon2);
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Classes, ClassBinding,
    ::testing::Values(
        BindingCase{"FlashbangsAndABreachCharge",
                    {.Flashbang_Amount = 2, .BreachCharge_Amount = 1},
                    K::Flashbang,
                    {K::BreachCharge},
                    K::BreachCharge},
        BindingCase{"ShieldAndThermalVision",
                    {.RiotShieldHP = 100, .ThermalVisionAmount = 30},
                    K::RiotShield,
                    {K::ThermalVision},
                    K::ThermalVision},
        BindingCase{"TearGasAndAmmoBag", {.AmmoBagAmount = 1, .GasGrenade_Amount = 2}, K::TearGas, {K::AmmoBag}, K::AmmoBag},
        // Wall charge is bound before tear gas, but button 2 shows the one later in icon
        // order, which puts tear gas before the wall charge.
        BindingCase{"GrenadeWallChargeAndTearGas",
                    {.Grenade_Amount = 1, .WallBreachCharge_Amount = 1, .GasGrenade_Amount = 1},
                    K::Grenade,
                    {K::WallCharge, K::TearGas},
                    K::WallCharge},
        BindingCase{"OnlyAnAmmoBag", {.AmmoBagAmount = 3}, K::AmmoBag, {}, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// A plain TEST uses ClassBinding just as a suite name and has no parameter. The parameterised
// cases run under Classes/ClassBinding, so the two groups do not clash.
TEST(ClassBinding, AClassWithoutGadgetsBindsNothing) {
  EXPECT_TRUE(AbilityBindings(CountsOf(ClassObject{})).empty());
  // A key that no kind holds gives nullopt, not some default kind.
  EXPECT_EQ(SpriteKindFor(UnboundKeys(), kAbilityKey1), std::nullopt);
}

TEST(ClassBinding, OnlyCountsAboveZeroBind) {
  GadgetCounts counts{};
  counts[I(K::Drone)] = 0.5f;   // a float count part-way spent still carries the kind
  counts[I(K::Minicam)] = -1;   // spent below zero does not
  // The minicam's -1 is left out before keys are given, so the drone at 0.5 is the first carried
  // kind and gets key 1.
  EXPECT_EQ(AbilityBindings(counts), (std::vector<AbilityBinding>{{K::Drone, kAbilityKey1}}));
}

TEST(ClassBinding, IconsFollowTheirOwnOrderAndTheLastMatchWins) {
  // Every kind on key 2: the ammo bag is last in icon order.
  GadgetKeys keys{};
  keys.fill(kAbilityKey2);
  EXPECT_EQ(SpriteKindFor(keys, kAbilityKey2), K::AmmoBag);
  // Adrenaline and wall charge: wall charge comes later in icon order, though earlier in binding.
  keys = UnboundKeys();
  keys[I(K::Adrenaline)] = kAbilityKey2;
  keys[I(K::WallCharge)] = kAbilityKey2;
  EXPECT_EQ(SpriteKindFor(keys, kAbilityKey2), K::WallCharge);
  // With the wall charge off the key, adrenaline and tear gas remain and adrenaline wins. Together
  // with the check before, this fixes the icon order as tear gas, adrenaline, wall charge.
  keys[I(K::WallCharge)] = KeyCode::None;
  keys[I(K::TearGas)] = kAbilityKey2;
  EXPECT_EQ(SpriteKindFor(keys, kAbilityKey2), K::Adrenaline);
}

TEST(TestLoadout, KeysAreFixedPerKind) {
  // TestAbilityKeys takes no loadout: each kind has a key of its own, whatever a class carries,
  // whereas AbilityBindings puts several kinds on key 2.
  const GadgetKeys keys = TestAbilityKeys();
  const std::pair<K, KeyCode> expected[] = {
      {K::BreachCharge, KeyCode::Alpha1}, {K::Grenade, KeyCode::Alpha2},    {K::Drone, KeyCode::Alpha3},
      {K::Minicam, KeyCode::Alpha4},      {K::Flashbang, KeyCode::Alpha5},  {K::WallCharge, KeyCode::Alpha6},
      {K::Adrenaline, KeyCode::Alpha7},   {K::RiotShield, KeyCode::Alpha8}, {K::ThermalVision, KeyCode::Alpha9},
      {K::AmmoBag, KeyCode::Alpha0},      {K::EMP, KeyCode::T},             {K::TearGas, KeyCode::N},
  };
  for (const auto& [kind, key] : expected) EXPECT_EQ(keys[I(kind)], key) << Info(kind).classFieldName;
}

struct PreviewCase {
  const char* name;
  ClassObject loadout;
  std::optional<std::string> slot1;  // label written, or none when the slot is left alone
  std::optional<std::string> slot2;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as PreviewCase.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class ClassPreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(ClassPreview, FillsTheSlotsInMenuOrderWithTearGasLast) {
  const PreviewCase& c = GetParam();
  const ClassPreviewSlots slots = PreviewSlots(c.loadout);
  // Builds the text the menu would write for a slot, with the count read from the same loadout. An
  // empty slot stays nullopt, which keeps "nothing written" apart from an empty label.
  auto label = [&](std::optional<GadgetKind> k) -> std::optional<std::string> {
    if (!k) return std::nullopt;
    return MenuLabel(*k, CountIn(c.loadout, *k));
  };
  EXPECT_EQ(label(slots.slot1), c.slot1);
  EXPECT_EQ(label(slots.slot2), c.slot2);
}

// In LaterKindsOverwriteSlot2 four kinds compete for two slots. The grenade, first in menu order,
// keeps slot 1; of EMP, drone and adrenaline the last one stands in slot 2, so the expected label
// is "Adrenaline x4" and the other two are not shown.
INSTANTIATE_TEST_SUITE_P(
    Classes, ClassPreview,
    ::testing::Values(
        // The mission binds tear gas to key 1, the menu shows it second.
        PreviewCase{"TearGasAndAmmoBag", {.AmmoBagAmount = 1, .GasGrenade_Amount = 3}, "Ammo Bag", "Tear Gas x3"},
        PreviewCase{"ShieldAndThermalShowNoCounts", {.RiotShieldHP = 100, .ThermalVisionAmount = 30}, "Riot Shield",
                    "Thermal Vision"},
        PreviewCase{"FlashbangsAndABreachCharge", {.Flashbang_Amount = 2, .BreachCharge_Amount = 1}, "Flashbang x2",
                    "Breach Charge x1"},
        PreviewCase{"LaterKindsOverwriteSlot2",
                    {.Grenade_Amount = 2, .EMP_Amount = 1, .Drone_Amount = 1, .AdrenalineHealth_Amount = 4},
                    "Grenade x2", "Adrenaline x4"},
        PreviewCase{"OneKindLeavesSlot2Alone", {.Minicam_Amount = 2}, "Minicam x2", std::nullopt},
        PreviewCase{"NoGadgetsLeavesBothAlone", {}, std::nullopt, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ClassPreview, LabelsOfEveryKind) {
  const std::pair<K, const char*> labels[] = {
      {K::Grenade, "Grenade x2"},         {K::Flashbang, "Flashbang x2"},       {K::EMP, "EMP x2"},
      {K::Drone, "Drone x2"},             {K::Minicam, "Minicam x2"},           {K::BreachCharge, "Breach Charge x2"},
      {K::WallCharge, "Wall Charge x2"},  {K::TearGas, "Tear Gas x2"},          {K::Adrenaline, "Adrenaline x2"},
      {K::RiotShield, "Riot Shield"},     {K::ThermalVision, "Thermal Vision"}, {K::AmmoBag, "Ammo Bag"},
  };
  // The same count of 2 for every kind shows which labels carry it: riot shield, thermal vision
  // and ammo bag leave it out.
  for (const auto& [kind, text] : labels) EXPECT_EQ(MenuLabel(kind, 2), text);
  EXPECT_EQ(HealthLabel(ClassObject{.Health = 120}), "Health: 120");
}

}  // namespace
}  // namespace stackup
