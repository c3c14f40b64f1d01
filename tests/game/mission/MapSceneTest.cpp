// Map scenes: the eight are registered by their names, each builds its population, lights
// and navigation from its file, and a file that does not read builds nothing and says why.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/src/MapCatalog.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyCam.h"
#include "game/ai/EnemyDecoy.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/MapSceneBuilder.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"
#include "game/setup/MissionScene.h"
#include "game/mission/NetViewDestroy.h"
#include "game/mission/NetViewObjectManager.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// The parameter is a row of kMapTable. The same number is expected as the offset from
// kFirstMapSceneIndex and as the holder's levelindex, so the three numberings have to stay in
// step: row 3 must load at kFirstMapSceneIndex + 3 and report levelindex 3.
class EveryMap : public ::testing::TestWithParam<int> {};

TEST_P(EveryMap, LoadsByNameWithItsHolderRegistryAndNavigation) {
  const MapInfo& info = kMapTable[static_cast<std::size_t>(GetParam())];
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline();
  ASSERT_TRUE(solo.world->scenes().IsRegistered(info.sceneName));
  ASSERT_TRUE(solo.world->scenes().LoadScene(info.sceneName));
  // One step lies between the request to load and the first look at the active scene; the checks
  // below describe the world after it.
  peers.Step();
  EXPECT_EQ(solo.world->scenes().active().buildIndex, kFirstMapSceneIndex + GetParam());

  // The map file is read a second time, apart from the scene load, so the built scene is compared
  // with the file's own contents. Adding a bag or a spawn to a map needs no new number here.
  MapData map;
  ASSERT_TRUE(LoadMapScene(DefaultContentDir(), info.sceneName, map));
  LevelHolder* holder = solo.holder();
  // Asserted, because the lines below dereference the holder.
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject().name(), map.name);
  EXPECT_EQ(holder->levelindex, GetParam());
  EXPECT_EQ(holder->spawns.size(), map.spawns.size());
  EXPECT_EQ(holder->Bags.size(), map.bags.size());
  EXPECT_EQ(holder->Traps.size(), map.traps.size());
  EXPECT_EQ(holder->EnemyDivision, map.EnemyDivision);
  EXPECT_EQ(solo.manager()->levelholder.get(), holder);
  // This expectation comes from the table row, while the counts above come from the map file.
  EXPECT_EQ(solo.manager()->EliminationMode, info.objectiveCounting);
  EXPECT_NE(solo.world->FindObjectOfType<NetViewObjectManager>(), nullptr);
  EXPECT_TRUE(solo.world->Get<NavWorld>()->hasMesh());
  // The mission root came through the load; the map's lights wait for the start.
  EXPECT_NE(solo.world->Find("GlobalParent"), nullptr);
  EXPECT_FALSE(holder->MorningLight->activeSelf());
  EXPECT_FALSE(holder->NightLight->activeSelf());
  EXPECT_EQ(solo.world->log().Count("navigation bake failed"), 0u);
  // Every map watches its approach with a camera; each placement stands where the file says.
  EXPECT_FALSE(map.cameras.empty());
  const auto cams = solo.world->FindObjectsOfType<EnemyCam>();
  // The sizes must agree before the loop indexes both lists. Camera i is compared with placement
  // i, so the builder has to keep the file's order and the search has to return it.
  ASSERT_EQ(cams.size(), map.cameras.size());
  for (std::size_t i = 0; i < cams.size(); ++i)
    EXPECT_LT(Distance(cams[i]->ParentObject->transform().position(), map.cameras[i].position), 1e-4f) << i;
  const auto decoys = solo.world->FindObjectsOfType<EnemyDecoy>();
  // Decoys are paired by index like the cameras. The placed position is read from the parent,
  // since the EnemyDecoy component sits on a child of the placed object.
  ASSERT_EQ(decoys.size(), map.decoys.size());
  for (std::size_t i = 0; i < decoys.size(); ++i)
    EXPECT_LT(Distance(decoys[i]->transform().parent()->position(), map.decoys[i].position), 1e-4f) << i;
}

INSTANTIATE_TEST_SUITE_P(Mission, EveryMap, ::testing::Range(0, kMapCount),
                         [](const auto& p) {
                           // Test name suffixes may not contain spaces, so the scene name is
                           // copied into a string that can be edited: "Food Court" becomes
                           // "FoodCourt". Two scene names that differ only in spaces would
                           // collide.
                           std::string n(kMapTable[static_cast<std::size_t>(p.param)].sceneName);
                           std::erase(n, ' ');
                           return n;
                         });

TEST(MapScene, StaticBoxesKeepTheirTagsAndLayers) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline();
  solo.world->scenes().LoadScene("Food Court");
  peers.Step();
  MapData map;
  ASSERT_TRUE(LoadMapScene(DefaultContentDir(), "Food Court", map));
  const GameObject* geometry = solo.world->Find("Geometry");
  ASSERT_NE(geometry, nullptr);
  // Child i of Geometry is taken to be box i of the file. The equal count keeps GetChild in range
  // and also means that nothing but the file's boxes may be parented under Geometry.
  ASSERT_EQ(geometry->transform().childCount(), map.boxes.size());
  for (std::size_t i = 0; i < map.boxes.size(); ++i) {
    const GameObject& o = geometry->transform().GetChild(i).gameObject();
    EXPECT_EQ(o.tag(), map.boxes[i].tag) << map.boxes[i].name;
    EXPECT_EQ(o.layer(), map.boxes[i].layerIndex) << map.boxes[i].name;
    const BoxCollider* c = o.GetComponent<BoxCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->size(), map.boxes[i].size);
  }
}

// Expected counts come from the file's own records, then the same map data is built once for day
// and once for night.
TEST(MapScene, NightMissionsPlaceTheNightHostiles) {
  MapData map;
  ASSERT_TRUE(LoadMapScene(DefaultContentDir(), "Food Court", map));
  // The two counts are independent: a hostile present both by day and by night adds to both, so
  // their sum may exceed the number of records.
  std::size_t day = 0, night = 0;
  for (const MapHostile& h : map.hostiles) {
    day += h.PresentAt(false) ? 1 : 0;
    night += h.PresentAt(true) ? 1 : 0;
  }
  for (const bool isNight : {false, true}) {
    // A fresh world for each pass keeps the day's hostiles out of the night's count.
    World world;
    MapBuildResult built;
    {
      // The construction scope covers the whole build and ends at the closing brace, before the
      // results are examined.
      auto scope = world.Construct();
      built = BuildMapScene(world, map, isNight);
    }
    EXPECT_EQ(static_cast<std::size_t>(built.hostiles), isNight ? night : day);
    // The builder's reported number and the holder's list must both match, so a hostile that is
    // built but not listed in the holder is noticed.
    EXPECT_EQ(built.holder->Enemies.size(), isNight ? night : day);
  }
}

TEST(MapScene, PlacementFlagsOverrideTheHostilesOwn) {
  MapData map;
  ASSERT_TRUE(LoadMapScene(DefaultContentDir(), "Food Court", map));
  World world;
  MapBuildResult built;
  {
    auto scope = world.Construct();
    built = BuildMapScene(world, map, false);
  }
  std::size_t checked = 0;
  for (const MapHostile& h : map.hostiles) {
    if (!h.PresentAt(false)) continue;
    const EnemyAI* ai = nullptr;
    // Nothing links a file record to the object built from it, so the position serves as the key,
    // within 1e-4. The loop does not stop at a match; if two hostiles shared a position, the last
    // one would be taken for both records.
    for (const auto& e : built.holder->Enemies)
      if (Distance(e->transform().position(), h.position) < 1e-4f) ai = e->gameObject().GetComponent<EnemyAI>();
    ASSERT_NE(ai, nullptr) << h.templateName;
    EXPECT_EQ(ai->gameObject().name(), h.templateName);
    EXPECT_EQ(ai->gameObject().tag(), "enemy");
    // The flags are optional. One that the file leaves out is expected to be false on the built
    // hostile, one that it sets is expected to arrive unchanged.
    EXPECT_EQ(ai->Can_Patrol, h.flags.Can_Patrol.value_or(false));
    EXPECT_EQ(ai->CanChase, h.flags.CanChase.value_or(false));
    EXPECT_EQ(ai->IsHiding, h.flags.IsHiding.value_or(false));
    // An optional in a condition tells whether it holds a value, not what the value is. A flag set
    // to false therefore counts too, and a record adds at most 1 however many flags it sets.
    checked += h.flags.Can_Patrol || h.flags.CanChase || h.flags.IsHiding;
  }
  EXPECT_GT(checked, 0u) << "Food Court sets no flags any more; the test checks nothing";
}

// Each view is written as number and name, such as "1:Name", and the lists are compared whole. A
// different number, a different object under the same number or a different order on the guest all
// fail.
TEST(MapScene, SceneViewsNumberTheSameOnEveryPeer) {
  MissionPeers peers;
  for (const char* n : {"Host", "Guest"}) peers.AddOnline(n);
  for (auto& p : peers.peers) p->world->scenes().LoadScene("Food Court");
  peers.Step();
  auto views = [](MissionPeer& p) {
    std::vector<std::string> out;
    for (net::NetworkView* v : p.world->FindObjectsOfType<net::NetworkView>(true))
      out.push_back(std::to_string(v->viewID()) + ":" + v->gameObject().name());
    return out;
  };
  const auto host = views(peers[0]);
  EXPECT_EQ(views(peers[1]), host);
  // Two empty lists would also be equal, so the match above means something only if there are
  // views.
  ASSERT_FALSE(host.empty());
  // The controller kept its number through the load.
  EXPECT_EQ(peers[0].manager()->pv->viewID(), 1);
}

TEST(MapScene, AFileThatDoesNotReadBuildsNothingAndSaysWhere) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "stackup_mission_maps";
  std::filesystem::create_directories(dir / "maps");
  {
    // The stream lives in its own block so that the text is flushed and the file closed before the
    // scene load opens it.
    std::ofstream out(dir / "maps" / "food_court.json");
    // The stray word stands on the fourth line: brace, format, scene, oops. That is the 4 expected
    // in the log below.
    out << "{\n  \"format\": 1,\n  \"scene\": \"Food Court\",\n  oops\n}\n";
  }
  World world;
  RegisterMapScenes(world, dir.string());
  world.scenes().LoadScene("Food Court");
  world.Step(1.0f / 60);
  EXPECT_EQ(world.FindObjectOfType<LevelHolder>(true), nullptr);
  // Asserted, because the message of the next check takes the last log line, which exists only if
  // something was logged.
  ASSERT_EQ(world.log().Count("Map scene 'Food Court' not built"), 1u);
  EXPECT_EQ(world.log().Count("food_court.json:4"), 1u) << world.log().Lines().back().text;
  // A failed assertion returns before this and leaves the folder behind. The next run copes with
  // that, since create_directories accepts an existing folder and the output stream truncates the
  // old file.
  std::filesystem::remove_all(dir);
}

TEST(MissionSceneLayout, TheShippedConfigurationReads) {
  MissionSceneConfig config;
  const LoadStatus status = LoadMissionSceneConfig(MissionSceneConfigPath(DefaultContentDir()), config);
  ASSERT_TRUE(status) << status.message;
  EXPECT_EQ(config.layerMasks.size(), 5u);
  EXPECT_TRUE(config.nightSky.count("_Color2"));
  // The staging room's surfaces are told apart: no two of floor, walls and panels alike.
  ASSERT_EQ(config.roomLooks.size(), kStagingLooks.size());
  const Color floor = config.roomLooks.at("floor").color, walls = config.roomLooks.at("walls").color,
              panels = config.roomLooks.at("panels").color;
  // Two colours are apart when their channel differences add up to more than 0.3. Greys of 0.5 and
  // 0.55 give 0.15 and count as alike; 0.5 and 0.7 give 0.6 and count as apart.
  auto apart = [](const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.3f;
  };
  EXPECT_TRUE(apart(floor, walls));
  EXPECT_TRUE(apart(walls, panels));
  // The built-in touch HUD (used when the file does not read) is the shipped one.
  for (std::size_t i = 0; i < config.touchHud.size(); ++i) {
    // Both layouts are compared index by index in the order of kLayoutOrder, which also names the
    // element in a failure. A change to the shipped HUD has to be made in kBuiltInTouchHud as
    // well.
    EXPECT_EQ(config.touchHud[i].position, kBuiltInTouchHud[i].position) << Settings::kLayoutOrder[i];
    EXPECT_EQ(config.touchHud[i].size, kBuiltInTouchHud[i].size) << Settings::kLayoutOrder[i];
    EXPECT_EQ(config.touchHud[i].scale, kBuiltInTouchHud[i].scale) << Settings::kLayoutOrder[i];
  }
}

// One case is a single edit to the shipped file, so the rest of the text stays valid and the error
// can be put down to the edit. The text to replace must occur in the file letter for letter, line
// breaks and indentation included.
struct BadConfig {
  const char* name;
  const char* replace;  // text in the shipped file
  const char* with;
  const char* message;  // expected in the error
};

class MissionSceneConfigErrors : public ::testing::TestWithParam<BadConfig> {};

TEST_P(MissionSceneConfigErrors, NameTheLineAndTheProblem) {
  std::ifstream in(MissionSceneConfigPath(DefaultContentDir()));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const BadConfig& c = GetParam();
  const auto at = text.find(c.replace);
  // This stops the test when the shipped file was reworded or laid out anew, and also when it
  // could not be opened: the text is then empty and nothing is found in it.
  ASSERT_NE(at, std::string::npos);
  // Only the first occurrence is changed, so a case must pick text whose first match is the
  // intended one.
  text.replace(at, std::string(c.replace).size(), c.with);
  MissionSceneConfig config;
  // The shipped file sets IntelMode to false. Starting from true shows whether a parse that fails
  // later had already stored its values in the caller's configuration.
  config.IntelMode = true;
  const LoadStatus status = ParseMissionSceneConfig(text, "mission_scene.json", config);
  EXPECT_FALSE(status);
  EXPECT_NE(status.message.find(c.message), std::string::npos) << status.message;
  EXPECT_NE(status.message.find("mission_scene.json:"), std::string::npos) << status.message;
  EXPECT_TRUE(config.IntelMode) << "a failed read changed the configuration";
}

// HugeFormat uses 2^32 + 1, which would become 1 if cut to 32 bits and so pass as the right
// format. TouchElementUnscaled carries its match on into the "Attack" key, because the size and
// scale alone do not say which element is meant; this way the edit lands on the element just
// before Attack, which is Grapple.
INSTANTIATE_TEST_SUITE_P(
    Mission, MissionSceneConfigErrors,
    ::testing::Values(BadConfig{"UnknownLayer", "\"EnemyMainCol\"", "\"EnemyMain\"", "unknown layer \"EnemyMain\""},
                      BadConfig{"WrongType", "\"IntelMode\": false", "\"IntelMode\": 3", "IntelMode: expected true or false, found a number"},
                      BadConfig{"ShortList", ",\n    [0, 4, -10]\n  ]", "\n  ]", "one position per map"},
                      BadConfig{"NotJson", "\"format\": 1,", "\"format\": 1,,", "syntax error"},
                      BadConfig{"HugeFormat", "\"format\": 1,", "\"format\": 4294967297,",
                                "format 4294967297 is not 1"},
                      BadConfig{"PlayerInTheZone", "\"position\": [0, 1, -62]", "\"position\": [0.5, 1, -57.5]",
                                "playerStart.position: the player must start outside the start zone"},
                      BadConfig{"PlayerOutsideTheRoom", "\"position\": [0, 1, -62]", "\"position\": [0, 1, -40]",
                                "the player must start inside the staging room"},
                      BadConfig{"UnknownSurface", "\"crates\": {", "\"barrels\": {",
                                "stagingRoom.looks.barrels: unknown surface \"barrels\""},
                      BadConfig{"GlossOutOfRange", "\"gloss\": 0.35", "\"gloss\": 1.5", "stagingRoom.looks.floor.gloss"},
                      BadConfig{"SurfaceWithoutColour", "\"lamp\": { \"color\": [1, 0.97, 0.88] }", "\"lamp\": { \"gloss\": 0 }",
                                "stagingRoom.looks.lamp: missing key \"color\""},
                      BadConfig{"TouchElementMissing", "\"Aim\":", "\"Aimed\":", "touchHud: missing key \"Aim\""},
                      BadConfig{"TouchElementFlat", "\"size\": [220, 220]", "\"size\": [220, 0]",
                                "touchHud.Attack.size: expected [width, height], both above 0"},
                      BadConfig{"TouchElementOffPlane", "\"position\": [1520, 340]", "\"position\": [1520, 340, 2]",
                                "touchHud.Reload.position: expected [x, y]"},
                      BadConfig{"TouchElementUnscaled", "\"size\": [150, 150], \"scale\": 1 },\n    \"Attack\"",
                                "\"size\": [150, 150], \"scale\": 0 },\n    \"Attack\"", "touchHud.Grapple.scale"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
