#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "content/src/MapCatalog.h"
#include "content/src/MapSanity.h"
#include "game/mission/MapTable.h"

namespace stackup {
namespace {

MapData LoadShipped(std::string_view scene) {
  MapData map;
  const MapStatus status = LoadMapScene(DefaultContentDir(), scene, map);
  EXPECT_TRUE(status) << status.message;
  return map;
}

TEST(ShippedMapsTest, EveryMapOfTheTableLoadsAndIsSound) {
  for (int index = 0; index < kMapCount; ++index) {
    const std::string_view scene = kMapTable[static_cast<std::size_t>(index)].sceneName;
    SCOPED_TRACE(std::string(scene));
    const MapData map = LoadShipped(scene);
    EXPECT_EQ(map.scene, scene);
    EXPECT_EQ(map.levelindex, index);
    EXPECT_FALSE(map.name.empty());
    EXPECT_GE(map.spawns.size(), 2u);
    for (const std::string& problem : CheckMapSanity(map)) ADD_FAILURE() << map.file << ": " << problem;
  }
}

// A map's ambience loops for the length the clip table gives; a clip missing there would
// play for a default second and cut out.
TEST(ShippedMapsTest, AmbienceClipsAreInTheClipTable) {
  std::ifstream in(DefaultContentDir() / "audio/clips.json");
  ASSERT_TRUE(in);
  const auto clips = nlohmann::json::parse(in).at("clips");
  for (int index = 0; index < kMapCount; ++index) {
    const MapData map = LoadShipped(kMapTable[static_cast<std::size_t>(index)].sceneName);
    if (!map.ambience.clip.empty()) {
      EXPECT_TRUE(clips.contains(map.ambience.clip)) << map.file << ": " << map.ambience.clip;
    }
  }
}

TEST(ShippedMapsTest, FileNamesFollowTheSceneNames) {
  EXPECT_EQ(MapFileName("Food Court"), "food_court.json");
  EXPECT_EQ(MapFileName("Police Station"), "police_station.json");
  MapData map;
  const MapStatus wrong = LoadMapScene(DefaultContentDir(), "Nowhere", map);
  EXPECT_FALSE(wrong);
  EXPECT_NE(wrong.message.find("nowhere.json: cannot open the map file"), std::string::npos) << wrong.message;
}

// Food Court is the one complete map: rooms and corridors with doors, a staircase a capsule
// can climb, and more of everything than one mission keeps.
TEST(ShippedMapsTest, FoodCourtIsAFullMission) {
  const MapData map = LoadShipped("Food Court");
  EXPECT_EQ(map.name, "Food Court");
  EXPECT_GE(map.spawns.size(), 4u);
  EXPECT_GE(map.bags.size(), 6u);
  EXPECT_GE(map.traps.size(), 4u);
  EXPECT_GE(map.doors.size(), 8u);
  EXPECT_GE(map.nodes.size(), 10u);

  std::size_t day = 0, night = 0;
  for (const MapHostile& h : map.hostiles) {
    day += h.PresentAt(false) ? 1 : 0;
    night += h.PresentAt(true) ? 1 : 0;
  }
  EXPECT_GE(map.hostiles.size(), 12u);
  EXPECT_GE(day, 12u);
  EXPECT_GE(night, 12u);

  // After thinning a mission still has a fight and a search in it.
  const auto kept = [](std::size_t n, float share) {
    return n - static_cast<std::size_t>(static_cast<int>(share * static_cast<float>(n)));
  };
  EXPECT_GE(kept(day, map.EnemyDivision), 8u);
  EXPECT_GE(kept(map.bags.size(), map.BagsDivision), 3u);
  EXPECT_GE(kept(map.traps.size(), map.TrapsDivision), 2u);
  EXPECT_GT(map.EnemyDivision, 0.0f);  // some hostiles are thinned, so missions differ

  // Every patrol node reaches every other one.
  std::set<int> reached{0};
  std::vector<int> open{0};
  while (!open.empty()) {
    const int n = open.back();
    open.pop_back();
    for (const int to : map.nodes[static_cast<std::size_t>(n)].nodesCanGoTo)
      if (reached.insert(to).second) open.push_back(to);
  }
  EXPECT_EQ(reached.size(), map.nodes.size());

  // A staircase: floor steps of at most 0.3 m from the ground to the upper floor.
  std::vector<const MapBox*> steps;
  for (const MapBox& b : map.boxes)
    if (b.name.rfind("stair_", 0) == 0 && b.layer == "Floor") steps.push_back(&b);
  ASSERT_GE(steps.size(), 10u);
  float previousTop = 0;
  for (const MapBox* s : steps) {
    const float top = s->center.y + s->size.y * 0.5f;
    EXPECT_LE(top - previousTop, 0.3f + 1e-4f) << s->name;
    EXPECT_GT(top, previousTop) << s->name;
    previousTop = top;
  }
  EXPECT_NEAR(previousTop, 3.6f, 1e-4f);  // level with the upper floor
  std::size_t upper = 0;
  for (const MapHostile& h : map.hostiles) upper += h.position.y > 3.0f ? 1 : 0;
  EXPECT_GE(upper, 2u);
}

}  // namespace
}  // namespace stackup
