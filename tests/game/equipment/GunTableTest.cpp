// The gun table: the shipped one is whole and sound; a broken one is refused with its place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/equipment/GunTable.h"

namespace stackup {
namespace {

const std::string kFile = std::string(STACKUP_CONTENT_DIR) + "/tables/guns.json";

// Pins the layout that code indexing the table relies on: 0 to 7 take a sight, 8 to 11 do not, and
// from 12 on there are pistols only. A gun inserted in the middle shifts the later ones and fails
// here, even if its own values are sound.
TEST(GunTableTest, TheShippedTableHoldsEveryKindInItsSlots) {
  GunTable t;
  const LoadStatus s = LoadGunTable(kFile, t);
  ASSERT_TRUE(s) << s.message;
  // An assert, not an expectation, because guns[12] is read below.
  ASSERT_GE(t.guns.size(), 16u);
  std::set<GunKind> kinds;
  std::set<std::string> names;
  for (std::size_t i = 0; i < t.guns.size(); ++i) {
    const GunValues& g = t.guns[i];
    kinds.insert(g.kind);
    // insert() reports false in `second` when the name is already in the set, which catches
    // duplicates.
    EXPECT_TRUE(names.insert(g.Gun_Name).second) << g.Gun_Name << " twice";
    EXPECT_EQ(g.IsPistol(), i >= 12u) << i;
    if (i < 8) {
      EXPECT_TRUE(g.HasSightMount()) << i;
    } else if (i < 12) {
      EXPECT_FALSE(g.HasSightMount()) << i;
    }
    // back() on an empty string is undefined, so an empty cost becomes '?' and fails the check
    // below with a message.
    const char unit = g.cost.empty() ? '?' : g.cost.back();
    EXPECT_TRUE(unit == 'M' || unit == 'G') << g.cost;
    // A quaternion component is the sine of half the angle, so 0.1 already means a turn of about
    // 11.5 degrees. Numbers entered as degrees would be far above this limit.
    EXPECT_LT(g.Recoil_Vertical_Max + g.Recoil_Vertical_Buildup, 0.1f)
        << g.Gun_Name << ": recoil is a quaternion component";
  }
  EXPECT_EQ(kinds.size(), 6u) << "rifles, SMGs, shotguns, both snipers, pistols";
  EXPECT_EQ(t.guns[0].cost, "0M") << "the first-run primary is free";
  EXPECT_EQ(t.guns[12].cost, "0M") << "the first-run secondary is free";
}

// Builds the text of a two-gun table: gun 0 has the given kind and `extra`, gun 1 is a plain
// pistol. `extra` follows the last member of gun 0, so it must begin with a comma. The pistol
// stands at index 1 while firstSecondary is 2, so a test that needs a table that loads goes
// through WithModels, which lowers that number to 1.
std::string Table(const std::string& gun0Kind, const std::string& extra = "") {
  std::string gun = R"({"Gun_Name": "G", "GunImage": "g", "cost": "1M", "kind": "KIND", "MagazineSize": 30,
 "magazines": 4, "FireRate": 0.1, "ReloadDuration": 2, "ReloadFullDuration": 2.5, "ADStime": 0.2, "hipfire_error": 0.02,
 "move_error": 0.004, "Recoil_Vertical_Max": 0.02, "Recoil_Vertical_Buildup": 0.003, "Recoil_Vertical_Refresh_Time": 0.06,
 "Recoil_Horizontal_Max": 0.01, "Recoil_Horizontal_Buildup": 0.002, "Recoil_Horizontal_Refresh_Time": 0.04, "Shake": 1,
 "Frequency": 4, "Length": 0.2, "PlayShootAnimation": true, "ADSpos": [0, -0.1, 0.26], "ADS_FOV": 50, "GunSoundIndex": 0,
 "ReloadSound": "Reload", "ReloadNoAmmoLeftSound": "ReloadEmpty", "soundRange": 12, "GunDamage": 30, "speeddivision": 5EXTRA})";
  // Works on a copy, so the placeholders are still there for the second gun. The search is
  // case-sensitive and finds the capital KIND, not the "kind" key before it.
  auto with = [&](const std::string& kind, const std::string& more) {
    std::string g = gun;
    g.replace(g.find("KIND"), 4, kind);
    g.replace(g.find("EXTRA"), 5, more);
    return g;
  };
  return "{\"firstWithoutScope\": 1, \"firstSecondary\": 2, \"enemylayer\": [\"Wall\"], \"tracerLayers\": [\"Wall\"],\n"
         "\"guns\": [\n" +
         with(gun0Kind, extra) + ",\n" + with("pistol", "") + "]}";
}

// Checks each kind by name, so a new kind has to be added to this list to be covered.
TEST(GunTableTest, TheShippedTableGivesEveryKindAModelHeldInHands) {
  GunTable t;
  const LoadStatus s = LoadGunTable(kFile, t);
  ASSERT_TRUE(s) << s.message;
  for (GunKind kind : {GunKind::Rifle, GunKind::Smg, GunKind::Shotgun, GunKind::Sniper, GunKind::SniperNormal, GunKind::Pistol}) {
    // at() below throws for a kind without a model, so this stops the test with the kind's number
    // first.
    ASSERT_TRUE(t.models.count(kind)) << static_cast<int>(kind);
    int gun = 0, hands = 0, always = 0;
    for (const GunModelPart& p : t.models.at(kind)) {
      (p.hands ? hands : gun) += 1;
      if (p.mount.empty() && !p.hands) ++always;
    }
    // Only parts with no mount count here. Parts tied to a sight are left out, so the gun has to
    // be recognisable without any sight fitted.
    EXPECT_GE(always, 5) << static_cast<int>(kind) << ": too few parts to read as a gun";
    EXPECT_GE(hands, 2) << static_cast<int>(kind) << ": not held in both hands";
  }
  // The guns of one shape are told apart by their colours.
  std::set<std::pair<float, float>> rifles;
  // Each rifle is reduced to two sums, metal r + g and furniture r + b. Different sums prove
  // different colours, but different colours can share the same sums, so this can undercount the
  // looks and never overcount them.
  for (const GunValues& g : t.guns)
    if (g.kind == GunKind::Rifle) rifles.insert({g.metalColor.r + g.metalColor.g, g.furnitureColor.r + g.furnitureColor.b});
  EXPECT_GE(rifles.size(), 4u);
}

// A sound table of a rifle and a pistol (the pistol the secondary) with `models` added.
std::string WithModels(const std::string& models) {
  // The 19 characters replaced are exactly `"firstSecondary": 2`. With the value 1, the rifle at
  // index 0 is the primary and the pistol at index 1 the first secondary. The last '}' closes the
  // whole table, so inserting before it makes "models" a top-level key.
  std::string table = Table("rifle");
  table.replace(table.find("\"firstSecondary\": 2"), 19, "\"firstSecondary\": 1");
  table.insert(table.rfind('}'), ", \"models\": " + models);
  return table;
}

// The three parts cover the three paints: "metal", a "color" of its own, which reads as
// GunPaint::Own, and "furniture". Between them they also set gloss, rotation, hands and mount once
// each.
TEST(GunTableTest, AModelReadsIntoItsKindWithThePartsInOrder) {
  GunTable t;
  const LoadStatus s = ParseGunTable(WithModels(R"({"pistol": [
      {"name": "Slide", "center": [0, 0.03, 0.16], "size": [0.03, 0.035, 0.19], "paint": "metal", "gloss": 0.6},
      {"name": "Glove", "center": [0, -0.05, 0.07], "size": [0.05, 0.07, 0.07], "rotation": [-15, 0, 0],
       "color": [0.45, 0.37, 0.27], "hands": true},
      {"name": "Dot", "center": [0, 0.09, 0.06], "size": [0.03, 0.03, 0.01], "paint": "furniture", "mount": "ScopeRDS"}]})"),
                                    "guns.json", t);
  ASSERT_TRUE(s) << s.message;
  ASSERT_EQ(t.models.size(), 1u) << "a kind without a list has no model";
  const GunModel& m = t.models.at(GunKind::Pistol);
  // The parts are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].name, "Slide");
  EXPECT_EQ(m[0].paint, GunPaint::Metal);
  EXPECT_FLOAT_EQ(m[0].gloss, 0.6f);
  EXPECT_TRUE(m[1].hands);
  EXPECT_EQ(m[1].paint, GunPaint::Own);
  EXPECT_FLOAT_EQ(m[1].rotation.x, -15.0f);
  EXPECT_FLOAT_EQ(m[1].color.g, 0.37f);
  EXPECT_EQ(m[2].paint, GunPaint::Furniture);
  EXPECT_EQ(m[2].mount, "ScopeRDS");
}

// `text` owns its string because most tables are put together at run time. `message` is a fragment
// to be found anywhere in the error, not the whole of it.
struct BadCase {
  const char* name;
  std::string text;
  const char* message;
};

class BadGunTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadGunTable, IsRefusedWithItsPlaceAndLeavesTheTableAsItWas) {
  GunTable t;
  // 99 appears in none of the bad texts, so finding it afterwards shows that the parser wrote
  // nothing into the table before it refused.
  t.firstSecondary = 99;
  const LoadStatus s = ParseGunTable(GetParam().text, "guns.json", t);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find(GetParam().message), std::string::npos) << s.message;
  // rfind with position 0 can match only at the very start, so this tests that the message begins
  // with the file name passed in.
  EXPECT_EQ(s.message.rfind("guns.json:", 0), 0u) << s.message;
  EXPECT_EQ(t.firstSecondary, 99);
  EXPECT_TRUE(t.guns.empty());
}

// Each text should break the one rule its message names, and that message has to be the one
// reported even where the text breaks a later rule too. RecoilTooBig takes its offset from a
// second Table("rifle"), which works because equal arguments give equal text; its 27 characters
// cover the key and its value. The names become part of the test names, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, BadGunTable,
    ::testing::Values(
        BadCase{"UnknownKind", Table("laser"), "guns[0].kind: unknown kind \"laser\""},
        BadCase{"PistolAsPrimary", Table("pistol"), "a pistol before index 2"},
        BadCase{"ShotgunInAScopeSlot", Table("shotgun"), "take a scope"},
        BadCase{"UnknownKey", Table("rifle", ", \"Damage\": 3"), "Damage"},
        BadCase{"RecoilTooBig",
                Table("rifle", "")
                    .replace(Table("rifle").find("\"Recoil_Vertical_Max\": 0.02"), 27, "\"Recoil_Vertical_Max\": 2.00"),
                "Recoil_Vertical_Max"},
        BadCase{"BadPrice",
                [] {
                  std::string text = Table("rifle");
                  // Both guns cost "1M" and find() stops at the first, so the bad price lands in
                  // gun 0, as the expected guns[0].cost says.
                  text.replace(text.find("\"1M\""), 4, "\"1$\"");
                  return text;
                }(),
                "guns[0].cost: a price is"},
        BadCase{"NotJson", "{\"guns\": [", "guns.json:"},
        BadCase{"ModelOfNoKind", WithModels(R"({"laser": []})"), "models.laser"},
        BadCase{"PartWithoutPaintOrColour",
                WithModels(R"({"rifle": [{"name": "Barrel", "center": [0, 0, 0], "size": [0.1, 0.1, 0.1]}]})"),
                "models.rifle[0].name: a part takes either a \"paint\" or a \"color\""},
        BadCase{"PartWithPaintAndColour",
                WithModels(R"({"rifle": [{"name": "B", "center": [0, 0, 0], "size": [0.1, 0.1, 0.1],
                                                          "paint": "metal", "color": [1, 0, 0]}]})"),
                "a part takes either"},
        BadCase{"UnknownPaint",
                WithModels(R"({"rifle": [{"name": "B", "center": [0, 0, 0], "size": [0.1, 0.1, 0.1], "paint": "gold"}]})"),
                "models.rifle[0].paint: unknown paint \"gold\""},
        BadCase{"UnknownSight",
                WithModels(R"({"pistol": [{"name": "B", "center": [0, 0, 0], "size": [0.1, 0.1, 0.1], "paint": "metal",
                                                           "mount": "Laser"}]})"),
                "models.pistol[0].mount: unknown sight \"Laser\""},
        BadCase{"FlatPart",
                WithModels(R"({"smg": [{"name": "B", "center": [0, 0, 0], "size": [0.1, 0, 0.1], "paint": "metal"}]})"),
                "models.smg[0].size"},
        BadCase{
            "NoSecondary",
            "{\"firstWithoutScope\": 1, \"firstSecondary\": 2, \"enemylayer\": [], \"tracerLayers\": [], \"guns\": []}",
            "no secondary gun"}),
    [](const auto& p) { return std::string(p.param.name); });

// A file that cannot be opened must give its own message, so it is not mistaken for one with
// broken contents.
TEST(GunTableTest, AMissingFileSaysSo) {
  GunTable t;
  const LoadStatus s = LoadGunTable("/nonexistent/guns.json", t);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("cannot open the gun table"), std::string::npos) << s.message;
}

}  // namespace
}  // namespace stackup
