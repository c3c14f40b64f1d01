// Tap-to-open furniture as the map builds it: the class table, the reach (strictly nearer),
// a second tap closing, a member without its Player ignoring taps, and a door whose leaf
// really swings, so a ray it blocked while shut passes once it is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/src/MapKinds.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/equipment/Furniture.h"
#include "game/equipment/FurnitureTable.h"
#include "tests/game/equipment/PropsScene.h"

namespace stackup::test {
namespace {

// --- the class table --------------------------------------------------------------------

TEST(FurnitureTable, TheShippedTableHoldsEveryClassOnce) {
  FurnitureTable table;
  const LoadStatus s = LoadFurnitureTable(FurnitureTablePath(STACKUP_CONTENT_DIR), table);
  ASSERT_TRUE(s) << s.message;
  EXPECT_EQ(table.classes.size(), 26u);
  const FurnitureClass* drawer = table.Find("Drawer_Pull_Zopp");
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->reach, 10.0f);
  EXPECT_TRUE(drawer->hoverLog);
  EXPECT_FALSE(table.Find("opencloseDoor")->hoverLog);
}

// Every class's graph has its two states, and every clip those states play ships and loads.
TEST(FurnitureTable, EveryClassPlaysStatesAndClipsThatShip) {
  World world;
  auto& anims = world.Install(std::make_unique<AnimatorSystem>(world));
  anims.LoadControllers(std::string(STACKUP_CONTENT_DIR) + "/animators");
  const std::string clips = std::string(STACKUP_CONTENT_DIR) + "/animators/clips";
  const LoadStatus loaded = anims.LoadClips(clips);
  ASSERT_TRUE(loaded) << loaded.message;
  FurnitureTable table;
  ASSERT_TRUE(LoadFurnitureTable(FurnitureTablePath(STACKUP_CONTENT_DIR), table));
  for (const FurnitureClass& c : table.classes) {
    const auto graph = anims.Controller(c.graph);
    ASSERT_NE(graph, nullptr) << c.className << ": no graph " << c.graph;
    const AnimatorLayerDef& layer = graph->layers()[0];
    for (const std::string& state : {c.openingState, c.closingState}) {
      const int i = layer.FindState(state);
      ASSERT_GE(i, 0) << c.className << ": graph " << c.graph << " has no state " << state;
      const std::string& clip = layer.states[static_cast<std::size_t>(i)].clip;
      EXPECT_FALSE(clip.empty()) << c.className << ": " << state << " moves nothing";
      EXPECT_NE(anims.Clip(clip), nullptr) << c.className << ": no clip " << clip;
    }
  }
  // Every door and furniture kind a map may name has its row.
  for (std::string_view kind : kDoorKinds) EXPECT_NE(table.Find(kind), nullptr) << kind;
  for (std::string_view kind : kPropKinds) {
    if (kind == "Props" || kind == "Curtain" || kind == "FanRotation") continue;
    EXPECT_NE(table.Find(kind), nullptr) << kind;
  }
  // The doors that swing the other way play these instead.
  EXPECT_NE(anims.Clip("DoorOpen-90"), nullptr);
  EXPECT_NE(anims.Clip("DoorClose-90"), nullptr);
}

struct BadTable {
  const char* name;
  const char* json;
  const char* message;
};

class FurnitureTableRefusal : public ::testing::TestWithParam<BadTable> {};

TEST_P(FurnitureTableRefusal, NamesThePlaceAndTheProblem) {
  FurnitureTable table;
  table.classes.push_back({});
  const LoadStatus s = ParseFurnitureTable(GetParam().json, "furniture.json", table);
  EXPECT_FALSE(s);
  EXPECT_EQ(table.classes.size(), 1u) << "a refused file changed the table";
  EXPECT_NE(s.message.find(GetParam().message), std::string::npos) << s.message;
}

#define ROW(extra) \
  R"({"class": "Drawer", "animator": "pull", "opening": "o", "closing": "c", "reach": 10, "openingLog": "a", "closingLog": "b", "graph": "Furniture")" extra "}"

INSTANTIATE_TEST_SUITE_P(
    Rows, FurnitureTableRefusal,
    ::testing::Values(
        BadTable{"Empty", R"({"furniture": []})", "at least one class"},
        BadTable{"Twice", "{\"furniture\": [" ROW("") "," ROW("") "]}", "listed twice"},
        BadTable{"UnknownKey", "{\"furniture\": [" ROW(", \"speed\": 2") "]}", "speed"},
        BadTable{"ZeroReach", R"({"furniture": [{"class": "D", "animator": "p", "opening": "o", "closing": "c", "reach": 0, "openingLog": "", "closingLog": "", "graph": "g"}]})", "reach"},
        BadTable{"NoGraph", R"({"furniture": [{"class": "D", "animator": "p", "opening": "o", "closing": "c", "reach": 5, "openingLog": "", "closingLog": ""}]})", "graph"},
        BadTable{"EmptyState", R"({"furniture": [{"class": "D", "animator": "p", "opening": "", "closing": "c", "reach": 5, "openingLog": "", "closingLog": "", "graph": "g"}]})", "opening"}),
    [](const ::testing::TestParamInfo<BadTable>& p) { return std::string(p.param.name); });

// --- pieces built from a map ----------------------------------------------------------------

class FurniturePieces : public PropsScene {
 protected:
  Furniture& Piece(const std::string& name) {
    GameObject* o = world.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<Furniture>();
  }
};

TEST_F(FurniturePieces, ADrawerOpensOnlyFromStrictlyWithinItsReach) {
  MapProp drawer;
  drawer.name = "drawers";
  drawer.kind = "Drawer_Pull_X";
  drawer.position = {0, 1, 0};
  drawer.size = {0.6f, 0.8f, 0.5f};
  drawer.layerIndex = world.layers().NameToLayer("Props");
  map.props.push_back(drawer);
  BuildMap();
  Frames(1);
  Furniture& piece = Piece("drawers");
  GameObject& player = world.CreateObject("PlayerStandIn");
  piece.Player = &player;
  struct Case {
    float distance;
    bool opens;
  };
  for (const Case c : {Case{12.0f, false}, Case{10.0f, false}, Case{9.99f, true}, Case{9.0f, true}}) {
    piece.open = false;
    player.transform().SetPosition({0, 1, -c.distance});
    Look({0, 1, -2}, {0, 0, 1});
    Tap();
    EXPECT_EQ(piece.open, c.opens) << "tapped from " << c.distance << " m";
  }
  // A second tap from 9 m closes it, and the drawer slides back in.
  Frames(40);
  const Transform& part = world.Find("pull_01")->transform();
  EXPECT_NEAR(part.localPosition().x, 0.4f, 1e-4f) << "the drawer did not slide out";
  Look({0.4f, 1, -2}, {0, 0, 1});  // at the drawer where it now sticks out
  Tap();
  EXPECT_FALSE(piece.open);
  EXPECT_TRUE(world.log().Contains("you are closing the door"));
  Frames(40);
  EXPECT_NEAR(part.localPosition().x, 0.0f, 1e-4f);
  EXPECT_GT(world.log().Count("object name"), 0u) << "a drawer logs its name while looked at";
}

TEST_F(FurniturePieces, WithoutItsPlayerAPieceIgnoresTapsAndLookingAwayDoesNothing) {
  MapProp table;
  table.name = "table";
  table.kind = "TableFlipL";
  table.position = {0, 0.4f, 2};
  table.size = {1.6f, 0.8f, 0.8f};
  table.layerIndex = world.layers().NameToLayer("Props");
  map.props.push_back(table);
  BuildMap();
  Frames(1);
  Furniture& piece = Piece("table");
  piece.findLocalPlayer = false;  // no local player in this scene either way
  Look({0, 0.4f, 0}, {0, 0, 1});
  Tap();
  EXPECT_FALSE(piece.open) << "tapped with no Player set";
  GameObject& player = world.CreateObject("PlayerStandIn");
  piece.Player = &player;
  Look({0, 0.4f, 0}, {0, 0, -1});  // looking away
  Tap();
  EXPECT_FALSE(piece.open);
  Look({0, 0.4f, 0}, {0, 0, 1});
  Tap();
  EXPECT_TRUE(piece.open);
}

TEST_F(FurniturePieces, ARayBlockedByAShutDoorPassesOnceItHasSwungOpen) {
  for (float swing : {90.0f, -90.0f}) {
    map.doors.clear();
    MapDoor door;
    door.name = "door_" + std::to_string(static_cast<int>(swing));
    door.kind = "opencloseDoor";
    door.hinge = {swing > 0 ? 0.0f : 20.0f, 0, 5};
    door.size = {1.2f, 2.2f, 0.05f};
    door.swing = swing;
    door.layerIndex = world.layers().NameToLayer("Door");
    map.doors.push_back(door);
    BuildMap();
    Frames(1);
    Furniture& piece = Piece(door.name);
    piece.Player = view;
    const Vec3 eye{door.hinge.x + 0.6f, 1, 0};
    const std::uint32_t doors = 1u << world.layers().NameToLayer("Door");
    auto blocked = [&] { return physics->Raycast(eye, {0, 0, 1}, 20.0f, doors).has_value(); };
    ASSERT_TRUE(blocked()) << "the shut door does not stop the ray";
    Look(eye, {0, 0, 1});
    Tap();
    ASSERT_TRUE(piece.open);
    Seconds(0.7f);  // the swing takes 0.6 s
    EXPECT_FALSE(blocked()) << "the ray still stops where the shut leaf was (swing " << swing << ")";
    // It swung the way the map says: the leaf now lies along -z for +90 and +z for -90.
    const Vec3 leaf = world.Find(door.name)->transform().Find("openandclose/Leaf")->position();
    EXPECT_NEAR(leaf.z, swing > 0 ? 4.4f : 5.6f, 1e-3f);
    Look(eye, leaf - eye);  // tapped where the open leaf now is, it shuts and blocks again
    Tap();
    Seconds(0.7f);
    EXPECT_TRUE(blocked());
  }
}

}  // namespace
}  // namespace stackup::test
