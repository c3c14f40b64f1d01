// Hostile set-up per kind by day and night, the mission start's surrender rule per map, and
// the hostile table's reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "game/ai/EnemyAI.h"
#include "game/ai/HostileKinds.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

// The numbers a hostile of one kind should hold straight after it spawns, by day or at night.
// KindSetupRows compares them with the spawned component before any frame has run, so nothing has
// yet counted down or narrowed.
struct SetupCase {
  const char* name;
  int kind;
  bool night;
  float AccuracyError, Min_AccuracyError, fire_rate, SeeDistance, ShootDistance;
  int MagSize;
};

class KindSetupRows : public HostileArena, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(KindSetupRows, AppliesTheKindRowThenTheNightHandicaps) {
  const SetupCase& c = GetParam();
  // The hour must be set before Spawn, since the handicaps are applied once, on top of the kind's
  // row, while the hostile is set up.
  if (c.night) Night();
  EnemyAI& ai = Spawn(c.kind, {0, 0, 0});
  EXPECT_FLOAT_EQ(ai.AccuracyError, c.AccuracyError);
  EXPECT_FLOAT_EQ(ai.default_AccuracyError, c.AccuracyError);
  EXPECT_FLOAT_EQ(ai.Min_AccuracyError, c.Min_AccuracyError);
  EXPECT_FLOAT_EQ(ai.fire_rate, c.fire_rate);
  // The shot timer starts at one full pause, so a new hostile cannot fire the moment it appears.
  EXPECT_FLOAT_EQ(ai.shootimer, c.fire_rate);
  EXPECT_FLOAT_EQ(ai.SeeDistance, c.SeeDistance);
  EXPECT_FLOAT_EQ(ai.ShootDistance, c.ShootDistance);
  EXPECT_EQ(ai.MagSize, c.MagSize);
  EXPECT_EQ(ai.currentAmmo, c.MagSize);
  // Surrender is off for each kind here because it depends on the map; UpdateLevel turns it on
  // later.
  EXPECT_FALSE(ai.Can_Surrender);
  EXPECT_EQ(ai.surrenderLikelihood, 0.0f);
}

// Comparing the two SMG rows shows what night changes: the spread doubles from 5 to 10, while the
// firing pause and the sight distance halve, from 1 to 0.5 and from 40 to 20. The minimum spread,
// shooting distance and magazine stay the same.
INSTANTIATE_TEST_SUITE_P(
    Hostiles, KindSetupRows,
    ::testing::Values(SetupCase{"SmgDay", kSMG, false, 5, 2, 1, 40, 50, 20},
                      SetupCase{"SmgNight", kSMG, true, 10, 2, 0.5f, 20, 50, 20},
                      SetupCase{"MeleeDay", kMelee, false, 0, 0, 1, 40, 3, 100},
                      SetupCase{"ShotgunNight", kShotgun, true, 12, 4, 0.8f, 20, 50, 6}),
    [](const auto& p) { return std::string(p.param.name); });

// Collects the random draws of many spawns and compares the whole set, so a value outside the
// range fails as well as a missing one. With even odds among three values, the chance that 60
// draws miss one is below one in a billion.
TEST_F(HostileArena, SmgBurstsAreFourToSixAndShieldersPauseTwoOrThree) {
  std::set<int> smgShots, shielderShots;
  std::set<float> shielderRates;
  for (int i = 0; i < 60; ++i) {
    smgShots.insert(Spawn(kSMG, {float(i % 10), 0, float(i / 10)}).shots);
    EnemyAI& s = Spawn(kShielder, {float(i % 10), 0, 20.0f + float(i / 10)});
    shielderShots.insert(s.shots);
    shielderRates.insert(s.fire_rate);
  }
  EXPECT_EQ(smgShots, (std::set<int>{4, 5, 6}));
  EXPECT_EQ(shielderShots, (std::set<int>{2, 3, 4}));
  // The pauses are whole numbers, which floats hold exactly, so a set of floats can be compared
  // directly.
  EXPECT_EQ(shielderRates, (std::set<float>{2, 3}));
}

TEST_F(HostileArena, MeleeRunsWithoutCoverAndShieldersNeverTakeCover) {
  // Cover is allowed before set-up runs and must be off after it: the kind's rule wins over what
  // was placed on the hostile.
  EnemyAI& melee = Spawn(kMelee, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanTakeCover = true; });
  EXPECT_TRUE(melee.Can_Run);
  EXPECT_FALSE(melee.CanTakeCover);
  EXPECT_FLOAT_EQ(melee.walkspeed, 4.0f);
  EnemyAI& shielder = Spawn(kShielder, {3, 0, 0}, 0, [](EnemyAI& a) { a.CanTakeCoverLeft = a.CanTakeCoverRight = true; });
  EXPECT_FALSE(shielder.CanTakeCover || shielder.CanTakeCoverLeft || shielder.CanTakeCoverRight);
  // A running SMG hostile is given 3, so the 4 above belongs to the melee kind and does not follow
  // from Can_Run alone.
  EnemyAI& runner = Spawn(kSMG, {6, 0, 0}, 0, [](EnemyAI& a) { a.Can_Run = true; });
  EXPECT_FLOAT_EQ(runner.walkspeed, 3.0f);
}

// The sides are applied in the order forward, left, right, and each one overwrites the last. With
// all three set the right box wins; with forward and left set it is the left one.
TEST_F(HostileArena, TheLastCoverSideThatAppliesIsTheCoverBox) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanTakeCover = a.CanTakeCoverLeft = a.CanTakeCoverRight = true; });
  EXPECT_EQ(ai.detectCover.get(), ai.detectCoverRight.get());
  EnemyAI& left = Spawn(kSMG, {3, 0, 0}, 0, [](EnemyAI& a) { a.CanTakeCover = a.CanTakeCoverLeft = true; });
  EXPECT_EQ(left.detectCover.get(), left.detectCoverLeft.get());
}

// A kind on a map, with the two surrender values expected after UpdateLevel. They are separate: on
// the plane an SMG hostile keeps its likelihood of 0.15 although the flag forbids it to surrender.
struct LevelCase {
  const char* name;
  int kind;
  int map;
  bool canSurrender;
  float likelihood;
};

class LevelSurrender : public HostileArena, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelSurrender, OnlyGunmenMaySurrenderAndNotOnThePlaneOrAtTheCrash) {
  const LevelCase& c = GetParam();
  EnemyAI& ai = Spawn(c.kind, {0, 0, 0});
  ai.UpdateLevel(c.map);
  EXPECT_EQ(ai.Can_Surrender, c.canSurrender);
  EXPECT_FLOAT_EQ(ai.surrenderLikelihood, c.likelihood);
}

INSTANTIATE_TEST_SUITE_P(Hostiles, LevelSurrender,
                         ::testing::Values(LevelCase{"SmgFoodCourt", kSMG, 0, true, 0.15f},
                                           LevelCase{"SmgShip", kSMG, 4, true, 0.15f},
                                           LevelCase{"SmgPlane", kSMG, 3, false, 0.15f},
                                           LevelCase{"ShotgunCrash", kShotgun, 5, false, 0.15f},
                                           LevelCase{"ShotgunRestaurant", kShotgun, 7, true, 0.15f},
                                           LevelCase{"MeleeFoodCourt", kMelee, 0, false, 0.0f},
                                           LevelCase{"ShielderApartment", kShielder, 1, false, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostileArena, EveryPeerPicksAMaskOfItsOwnAndShowsIt) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0});
  ASSERT_EQ(ai.Masks.size(), 3u);
  int shown = 0;
  for (const auto& m : ai.Masks) shown += m->activeSelf() ? 1 : 0;
  // Counting the visible masks catches a second one left switched on, which checking the chosen
  // mask alone would miss.
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ai.Masks[static_cast<std::size_t>(ai.MaskIndex)]->activeSelf());
}

// One edit to the shipped table, as a text to find and its replacement, with a word that the
// resulting error message must contain.
struct TableCase {
  const char* name;
  const char* from;
  const char* to;
  const char* message;
};

class HostileTableErrors : public ::testing::TestWithParam<TableCase> {};

TEST_P(HostileTableErrors, NameTheLineAndKeepTheOldTable) {
  std::string text;
  {
    std::ifstream in(std::string(STACKUP_CONTENT_DIR) + "/tables/hostiles.json");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const TableCase& c = GetParam();
  const std::size_t at = text.find(c.from);
  // Stops here if the shipped table no longer contains the text to be edited; otherwise replace
  // would throw on a position past the end, and the row would break nothing.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string(c.from).size(), c.to);
  // Filled with the built-in rows first, so that there is an old table for the failed parse to
  // leave in place.
  HostileKindTable table = HostileKindTable::Defaults();
  const LoadStatus s = ParseHostileKinds(text, "hostiles.json", table);
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  EXPECT_FLOAT_EQ(*table.setup[kSMG].AccuracyError, 5.0f);
}

// The first row makes a draw from 4 to 4, which is empty because the upper end is excluded: 4 to 7
// yields 4, 5 or 6. Its search text includes line breaks and indentation, so it depends on the
// layout of the file. The unknown key is added beside the real one, so that the extra name is the
// only fault.
INSTANTIATE_TEST_SUITE_P(
    Hostiles, HostileTableErrors,
    ::testing::Values(TableCase{"EmptyDraw", "\"shots\": [\n        4,\n        7\n      ]", "\"shots\": [4, 4]", "shots"},
                      TableCase{"TextForNumber", "\"MagSize\": 20", "\"MagSize\": \"20\"", "MagSize"},
                      TableCase{"UnknownKey", "\"ragdoll\": {", "\"ragdol\": {}, \"ragdoll\": {", "ragdol"},
                      TableCase{"UnknownAnimator", "\"animator\": \"MeleeAnimator\"", "\"animator\": \"Melee\"",
                                "animator"}),
    [](const auto& p) { return std::string(p.param.name); });

// The same kind rows exist both in the content file and in code. A change to an animator, starting
// spread, magazine or shooting distance has to be made in both places, or this test fails.
TEST(HostileTable, TheShippedTableMatchesTheBuiltInKindRows) {
  HostileKindTable table;
  ASSERT_TRUE(LoadHostileKinds(std::string(STACKUP_CONTENT_DIR) + "/tables/hostiles.json", table).ok);
  const HostileKindTable& d = HostileKindTable::Defaults();
  for (int k = 0; k < kHostileKindCount; ++k) {
    const stackup::KindSetup& a = table.setup[static_cast<std::size_t>(k)];
    const stackup::KindSetup& b = d.setup[static_cast<std::size_t>(k)];
    EXPECT_EQ(a.animator, b.animator);
    EXPECT_EQ(a.AccuracyError, b.AccuracyError);
    EXPECT_EQ(a.MagSize, b.MagSize);
    EXPECT_EQ(a.ShootDistance, b.ShootDistance);
  }
}

}  // namespace
}  // namespace stackup::test
