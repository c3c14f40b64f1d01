// The gun table: the shipped one is whole and sound; a broken one is refused with its place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/equipment/GunTable.h"

namespace stackup {
namespace {

const std::string kFile = std::string(STACKUP_CONTENT_DIR) + "/tables/guns.json";

TEST(GunTableTest, TheShippedTableHoldsEveryKindInItsSlots) {
  GunTable t;
  const LoadStatus s = LoadGunTable(kFile, t);
  ASSERT_TRUE(s) << s.message;
  ASSERT_GE(t.guns.size(), 16u);
  std::set<GunKind> kinds;
  std::set<std::string> names;
  for (std::size_t i = 0; i < t.guns.size(); ++i) {
    const GunValues& g = t.guns[i];
    kinds.insert(g.kind);
    EXPECT_TRUE(names.insert(g.Gun_Name).second) << g.Gun_Name << " twice";
    EXPECT_EQ(g.IsPistol(), i >= 12u) << i;
    if (i < 8) {
      EXPECT_TRUE(g.HasSightMount()) << i;
    } else if (i < 12) {
      EXPECT_FALSE(g.HasSightMount()) << i;
    }
    const char unit = g.cost.empty() ? '?' : g.cost.back();
    EXPECT_TRUE(unit == 'M' || unit == 'G') << g.cost;
    EXPECT_LT(g.Recoil_Vertical_Max + g.Recoil_Vertical_Buildup, 0.1f)
        << g.Gun_Name << ": recoil is a quaternion component";
  }
  EXPECT_EQ(kinds.size(), 6u) << "rifles, SMGs, shotguns, both snipers, pistols";
  EXPECT_EQ(t.guns[0].cost, "0M") << "the first-run primary is free";
  EXPECT_EQ(t.guns[12].cost, "0M") << "the first-run secondary is free";
}

std::string Table(const std::string& gun0Kind, const std::string& extra = "") {
  std::string gun = R"({"Gun_Name": "G", "GunImage": "g", "cost": "1M", "kind": "KIND", "MagazineSize": 30,
 "magazines": 4, "FireRate": 0.1, "ReloadDuration": 2, "ReloadFullDuration": 2.5, "ADStime": 0.2, "hipfire_error": 0.02,
 "move_error": 0.004, "Recoil_Vertical_Max": 0.02, "Recoil_Vertical_Buildup": 0.003, "Recoil_Vertical_Refresh_Time": 0.06,
 "Recoil_Horizontal_Max": 0.01, "Recoil_Horizontal_Buildup": 0.002, "Recoil_Horizontal_Refresh_Time": 0.04, "Shake": 1,
 "Frequency": 4, "Length": 0.2, "PlayShootAnimation": true, "ADSpos": [0, -0.1, 0.26], "ADS_FOV": 50, "GunSoundIndex": 0,
 "ReloadSound": "Reload", "ReloadNoAmmoLeftSound": "ReloadEmpty", "soundRange": 12, "GunDamage": 30, "speeddivision": 5EXTRA})";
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

struct BadCase {
  const char* name;
  std::string text;
  const char* message;
};

class BadGunTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadGunTable, IsRefusedWithItsPlaceAndLeavesTheTableAsItWas) {
  GunTable t;
  t.firstSecondary = 99;
  const LoadStatus s = ParseGunTable(GetParam().text, "guns.json", t);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find(GetParam().message), std::string::npos) << s.message;
  EXPECT_EQ(s.message.rfind("guns.json:", 0), 0u) << s.message;
  EXPECT_EQ(t.firstSecondary, 99);
  EXPECT_TRUE(t.guns.empty());
}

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
                  text.replace(text.find("\"1M\""), 4, "\"1$\"");
                  return text;
                }(),
                "guns[0].cost: a price is"},
        BadCase{"NotJson", "{\"guns\": [", "guns.json:"},
        BadCase{
            "NoSecondary",
            "{\"firstWithoutScope\": 1, \"firstSecondary\": 2, \"enemylayer\": [], \"tracerLayers\": [], \"guns\": []}",
            "no secondary gun"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GunTableTest, AMissingFileSaysSo) {
  GunTable t;
  const LoadStatus s = LoadGunTable("/nonexistent/guns.json", t);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("cannot open the gun table"), std::string::npos) << s.message;
}

}  // namespace
}  // namespace stackup
