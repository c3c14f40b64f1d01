/*
 * Parses one complete map held as text and checks what comes out, then damages that text one edit
 * at a time and checks the exact message for each. The valid map is shared by nearly all the
 * tests, and the expected messages count lines, and for syntax errors columns, from its first
 * character. Adding, removing or reordering its lines therefore shifts those numbers. The sanity
 * test works one step later: it parses the valid map, moves things in the resulting MapData and
 * hands that to CheckMapSanity. Parsing and sanity are separate calls, and a map can pass the
 * first and fail the second.
 */
#include "content/src/MapParser.h"

#include <gtest/gtest.h>

#include <string>

#include "content/src/GameLayers.h"
#include "content/src/MapSanity.h"

namespace stackup {
namespace {

// One of everything, one item per line so messages can be checked by line.
const char* const kValidMap = R"({
  "format": 1,
  "scene": "Test Room",
  "levelindex": 2,
  "name": "Test Room",
  "shares": {"TrapsDivision": 0.5, "EnemyDivision": 0.35, "BagsDivision": 0.5},
  "materials": {"tile": {"color": [0.8, 0.8, 0.7]}},
  "lighting": {"ambient": [0.4, 0.4, 0.4], "sky": {"material": "TestSky", "colors": {"_Color2": [0.7, 0.8, 0.9]}}},
  "ambience": {"clip": "hum", "volume": 0.3},
  "navigation": {"agentRadius": 0.3},
  "geometry": [
    {"name": "floor", "center": [0, -0.1, 0], "size": [10, 0.2, 10], "layer": "Floor", "material": "tile"},
    {"name": "wall", "center": [0, 1.5, 5], "size": [10, 3, 0.2], "color": [1, 0, 0]},
    {"name": "pane", "center": [0, 1.5, -5], "size": [10, 3, 0.2], "tag": "Glass", "layer": "Glass", "breakable": "glass"}
  ],
  "spawns": [
    {"position": [-3, 0, -3], "yaw": 90},
    {"position": [3, 0, -3], "rotation": [0, 270, 0]}
  ],
  "patrolNodes": [
    {"id": "a", "position": [-2, 1.25, 2], "nodesCanGoTo": ["b"]},
    {"id": "b", "position": [2, 1.25, 2], "excludeNodes": ["a"], "CannotBeOccupied": true},
    {"id": "c", "position": [0, 1.25, 0]}
  ],
  "nodeGroups": [
    {"name": "pair", "nodes": ["b", "c"]}
  ],
  "hostiles": [
    {"template": "EnemySMG", "position": [-2, 0, 1], "yaw": 180, "startNode": "a", "flags": {"Can_Patrol": true}},
    {"template": "EnemyShielder", "position": [2, 0, 1], "time": "night", "flags": {"IsHiding": false}}
  ],
  "bags": [
    {"position": [4, 0, 4]}
  ],
  "traps": [
    {"kind": "WireTrap", "position": [0, 0, 4], "anchor": [0, 0.3, 4.85], "isFlashTrap": true},
    {"kind": "BarbedWire", "position": [0, 0, 0], "size": [2, 0.8, 0.5]}
  ],
  "doors": [
    {"name": "door", "kind": "opencloseDoor", "hinge": [-4, 0, 0], "size": [1.2, 2.2, 0.05], "yaw": 270, "swing": -90}
  ],
  "props": [
    {"kind": "Props", "name": "chair", "position": [3, 0.45, 0], "size": [0.45, 0.9, 0.45], "mass": 4, "flags": {"NoInfluence": true}}
  ],
  "triggers": [
    {"name": "exit", "kind": "DetectPlayerEvent", "center": [4, 1, -4], "size": [1, 2, 1], "ObjectTagName": "Player", "ObjectTagNames": ["DownedPlayer"]}
  ],
  "lights": [
    {"name": "Sun", "type": "directional", "group": "morning", "rotation": [50, 0, 0], "shadows": true},
    {"name": "Lamp", "type": "point", "group": "night", "position": [0, 2.5, 0], "color": [1, 0.5, 0.3], "range": 6}
  ],
  "cameras": [
    {"position": [0, 2.5, 4.7], "rotation": [20, 180, 0]}
  ],
  "decoys": [
    {"position": [-3, 0, 3], "yaw": 180}
  ]
})";

// Sizes are checked with ASSERT before anything is indexed, so a missing item stops the test
// instead of reading past the end of a vector.
TEST(MapParserTest, ReadsEveryPartOfAValidMap) {
  MapData map;
  const MapStatus status = ParseMap(kValidMap, "test_room.json", map);
  ASSERT_TRUE(status) << status.message;

  EXPECT_EQ(map.file, "test_room.json");
  EXPECT_EQ(map.scene, "Test Room");
  EXPECT_EQ(map.levelindex, 2);
  EXPECT_EQ(map.name, "Test Room");
  EXPECT_FLOAT_EQ(map.TrapsDivision, 0.5f);
  EXPECT_FLOAT_EQ(map.EnemyDivision, 0.35f);
  EXPECT_FLOAT_EQ(map.BagsDivision, 0.5f);
  ASSERT_EQ(map.cameras.size(), 1u);
  EXPECT_EQ(map.cameras[0].position, (Vec3{0, 2.5f, 4.7f}));
  EXPECT_EQ(map.cameras[0].rotation, (Vec3{20, 180, 0}));
  ASSERT_EQ(map.decoys.size(), 1u);
  EXPECT_EQ(map.decoys[0].position, (Vec3{-3, 0, 3}));
  // The file gives only a yaw; it arrives as a rotation about y, the same form that a full
  // "rotation" takes.
  EXPECT_EQ(map.decoys[0].rotation, (Vec3{0, 180, 0}));
  EXPECT_EQ(map.lighting.skyMaterial, "TestSky");
  // The file gives three components, and the fourth is filled in as 1.
  EXPECT_EQ(map.lighting.skyColors.at("_Color2"), (Color{0.7f, 0.8f, 0.9f, 1}));
  EXPECT_EQ(map.ambience.clip, "hum");
  EXPECT_EQ(map.navigation.agentRadius, 0.3f);
  // A key left out stays empty instead of taking a number, so a reader can tell "not given" from a
  // given value.
  EXPECT_FALSE(map.navigation.agentHeight.has_value());

  ASSERT_EQ(map.boxes.size(), 3u);
  EXPECT_EQ(map.boxes[0].layer, "Floor");
  EXPECT_EQ(map.boxes[0].layerIndex, GameLayerIndex("Floor"));
  EXPECT_EQ(map.boxes[0].tag, "Wall");  // geometry is solid environment unless it says otherwise
  EXPECT_EQ(map.boxes[0].color, (Color{0.8f, 0.8f, 0.7f, 1}));  // from its material
  // This box names no layer and falls back to Wall.
  EXPECT_EQ(map.boxes[1].layer, "Wall");
  EXPECT_EQ(map.boxes[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(map.boxes[2].breakable, Breakable::Glass);

  ASSERT_EQ(map.spawns.size(), 2u);
  // The two spawns use the two spellings, yaw 90 and rotation [0, 270, 0], and both end up as a
  // rotation.
  EXPECT_EQ(map.spawns[0].rotation, (Vec3{0, 90, 0}));
  EXPECT_EQ(map.spawns[1].rotation, (Vec3{0, 270, 0}));

  ASSERT_EQ(map.nodes.size(), 3u);
  // Listing nodesCanGoTo is what gives a node a path; the second node has only excludeNodes and
  // gets none.
  EXPECT_TRUE(map.nodes[0].HasPath);
  // Ids turn into positions in map.nodes: "b" is the second node, hence 1. It is named before it
  // is defined, so links may point forward.
  EXPECT_EQ(map.nodes[0].nodesCanGoTo, std::vector<int>{1});
  EXPECT_FALSE(map.nodes[1].HasPath);
  EXPECT_EQ(map.nodes[1].excludeNodes, std::vector<int>{0});
  EXPECT_TRUE(map.nodes[1].CannotBeOccupied);
  ASSERT_EQ(map.nodeGroups.size(), 1u);
  EXPECT_EQ(map.nodeGroups[0].nodes, (std::vector<int>{1, 2}));
  // Membership is also written back to the node: "c" is in the first group and gets 0, while "a"
  // is in none and gets -1.
  EXPECT_EQ(map.nodes[2].group, 0);
  EXPECT_EQ(map.nodes[0].group, -1);

  ASSERT_EQ(map.hostiles.size(), 2u);
  EXPECT_EQ(map.hostiles[0].templateName, "EnemySMG");
  // The node has to be within 2 m. Here it is 1 m away along z and 1.25 m up, which makes about
  // 1.6 m.
  EXPECT_EQ(map.hostiles[0].startNode, 0);
  EXPECT_EQ(map.hostiles[0].flags.Can_Patrol, true);
  // Flags have three states. One left out is empty, which is not the same as the explicit false
  // checked on the next line; an empty value would fail that comparison.
  EXPECT_FALSE(map.hostiles[0].flags.Can_Run.has_value());
  EXPECT_EQ(map.hostiles[1].flags.IsHiding, false);
  // The argument is true for night. A hostile without "time" is there by day and by night, one
  // marked "night" only when it is true.
  EXPECT_TRUE(map.hostiles[0].PresentAt(false) && map.hostiles[0].PresentAt(true));
  EXPECT_TRUE(!map.hostiles[1].PresentAt(false) && map.hostiles[1].PresentAt(true));

  ASSERT_EQ(map.traps.size(), 2u);
  EXPECT_EQ(map.traps[0].kind, TrapKind::WireTrap);
  EXPECT_TRUE(map.traps[0].isFlashTrap);
  EXPECT_EQ(map.traps[0].anchor, (Vec3{0, 0.3f, 4.85f}));
  EXPECT_EQ(map.traps[1].kind, TrapKind::BarbedWire);

  ASSERT_EQ(map.doors.size(), 1u);
  const MapBox leaf = map.doors[0].ClosedLeaf();  // yaw 270 runs the leaf along +z
  // The centre is half the leaf's size away from the hinge at (-4, 0, 0): 2.2 / 2 = 1.1 up and 1.2
  // / 2 = 0.6 along z.
  EXPECT_NEAR(leaf.center.x, -4, 1e-5);
  EXPECT_NEAR(leaf.center.y, 1.1, 1e-5);
  EXPECT_NEAR(leaf.center.z, 0.6, 1e-5);

  ASSERT_EQ(map.props.size(), 1u);
  EXPECT_TRUE(map.props[0].flags.NoInfluence);
  // Not given in the file, so this is the default layer for a prop.
  EXPECT_EQ(map.props[0].layer, "Props");
  ASSERT_EQ(map.triggers.size(), 1u);
  EXPECT_EQ(map.triggers[0].kind, TriggerKind::DetectPlayerEvent);
  // Holds only the list from the file; the single ObjectTagName "Player" is not merged into it.
  EXPECT_EQ(map.triggers[0].ObjectTagNames, std::vector<std::string>{"DownedPlayer"});
  EXPECT_EQ(map.FindTrigger("exit"), 0);
  ASSERT_EQ(map.lights.size(), 2u);
  EXPECT_EQ(map.lights[0].group, LightGroup::Morning);
  EXPECT_EQ(map.lights[1].type, LightType::Point);

  // The sanity test relies on this: as the untouched map has no problems, each one reported there
  // comes from an edit.
  EXPECT_TRUE(CheckMapSanity(map).empty());
}

// One edit of the valid map and the complete message it must cause.
struct BrokenCase {
  const char* name;
  const char* from;  // text of the valid map to replace (first occurrence)
  // May contain newlines, which move the lines after it: the inserted "bag" line takes number 32
  // and pushes "bags" to 33.
  const char* to;
  const char* message;
};

// Swaps the first match only, so the text to find has to be long enough to hit the right item. The
// decoy case includes the closing brackets of the file because a yaw of 180 already occurs among
// the hostiles.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // Without this, a case whose text has drifted from the map would parse the valid map and fail
  // with no hint why. The failure is not fatal, so the remaining cases still run.
  if (at == std::string::npos) ADD_FAILURE() << "fixture text not found: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

// Syntax errors are placed by line and column, other problems by line and the path to the item. In
// the case with the start node too far, the hostile at (-2, 0, -2) and the node at (-2, 1.25, 2)
// are 4 m apart along z and 1.25 m in height: the root of 16 + 1.5625 is 4.19, past the limit of 2
// m.
TEST(MapParserTest, BrokenMapsNameFileLineAndProblem) {
  const BrokenCase cases[] = {
      {"syntax error", "\"yaw\": 90}", "\"yaw\": 90,}",
       "broken.json:17:41: syntax error while parsing object key - unexpected '}'; expected string literal"},
      {"unterminated file", "\n}", "\n",
       "broken.json:58:1: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"unknown key", "\"bags\": [", "\"bag\": [],\n  \"bags\": [",
       "broken.json:32: bag: unknown key \"bag\" (known here: ambience, bags, cameras, decoys, doors, format, "
       "geometry, hostiles, levelindex, lighting, lights, materials, name, navigation, nodeGroups, patrolNodes, props, scene, shares, "
       "spawns, traps, triggers)"},
      {"unknown nested key", "\"yaw\": 180,", "\"yaww\": 180,",
       "broken.json:29: hostiles[0].yaww: unknown key \"yaww\" (known here: flags, position, rotation, startNode, "
       "template, time, yaw)"},
      {"unknown layer", "\"layer\": \"Floor\"", "\"layer\": \"Floorr\"",
       "broken.json:12: geometry[0].layer: unknown layer \"Floorr\""},
      {"unknown tag", "\"tag\": \"Glass\"", "\"tag\": \"glass\"",
       "broken.json:14: geometry[2].tag: unknown tag \"glass\""},
      {"unknown hostile template", "\"EnemyShielder\"", "\"EnemyRPG\"",
       "broken.json:30: hostiles[1].template: unknown hostile template \"EnemyRPG\""},
      {"unknown door kind", "\"opencloseDoor\"", "\"SlidingDoor\"",
       "broken.json:40: doors[0].kind: unknown door kind \"SlidingDoor\""},
      {"unknown prop kind", "\"kind\": \"Props\"", "\"kind\": \"Prop\"",
       "broken.json:43: props[0].kind: unknown prop kind \"Prop\""},
      {"unknown trap kind", "\"kind\": \"WireTrap\"", "\"kind\": \"Tripwire\"",
       "broken.json:36: traps[0].kind: unknown kind \"Tripwire\" (one of: WireTrap, Mine, BarbedWire)"},
      {"unknown material", "\"material\": \"tile\"", "\"material\": \"tiles\"",
       "broken.json:12: geometry[0].material: unknown material \"tiles\""},
      {"unknown patrol link", "\"nodesCanGoTo\": [\"b\"]", "\"nodesCanGoTo\": [\"z\"]",
       "broken.json:21: patrolNodes[0].nodesCanGoTo[0]: unknown patrol node \"z\""},
      {"duplicate node", "{\"id\": \"c\"", "{\"id\": \"a\"",
       "broken.json:23: patrolNodes[2].id: patrol node \"a\" is defined twice"},
      {"start node too far", "\"position\": [-2, 0, 1]", "\"position\": [-2, 0, -2]",
       "broken.json:29: hostiles[0].startNode: patrol node \"a\" is 4.19 m away; a hostile finds its node within 2 m"},
      {"missing key", "\"template\": \"EnemySMG\", ", "", "broken.json:29: hostiles[0]: missing key \"template\""},
      {"missing shares", "\"BagsDivision\": 0.5", "\"BagDivision\": 0.5",
       "broken.json:6: shares: missing key \"BagsDivision\""},
      {"wrong type", "\"levelindex\": 2", "\"levelindex\": \"2\"",
       "broken.json:4: levelindex: expected a whole number, found a text"},
      {"map index out of range", "\"levelindex\": 2", "\"levelindex\": 8",
       "broken.json:4: levelindex: map index 8 is outside 0..7"},
      // Above the signed 64-bit range the number arrives unsigned; it must not wrap to -1.
      {"whole number beyond any range", "\"levelindex\": 2", "\"levelindex\": 18446744073709551615",
       "broken.json:4: levelindex: number out of range"},
      {"bad vector", "[4, 0, 4]", "[4, 0]", "broken.json:33: bags[0].position: expected [x, y, z]"},
      {"colour out of range", "\"color\": [1, 0, 0]", "\"color\": [2, 0, 0]",
       "broken.json:13: geometry[1].color[0]: colour components are 0 to 1"},
      {"both rotations", "\"yaw\": 90}", "\"yaw\": 90, \"rotation\": [0, 1, 0]}",
       "broken.json:17: spawns[0]: give either \"rotation\" or \"yaw\", not both"},
      {"sky without fog colour", "\"_Color2\"", "\"_Color1\"",
       "broken.json:8: lighting.sky.colors: missing colour property \"_Color2\""},
      {"unknown trigger tag", "\"ObjectTagNames\": [\"DownedPlayer\"]", "\"ObjectTagNames\": [\"Downed\"]",
       "broken.json:46: triggers[0].ObjectTagNames[0]: unknown tag \"Downed\""},
      {"camera without a position", "{\"position\": [0, 2.5, 4.7], ", "{",
       "broken.json:53: cameras[0]: missing key \"position\""},
      {"camera with both rotations", "\"rotation\": [20, 180, 0]}", "\"rotation\": [20, 180, 0], \"yaw\": 180}",
       "broken.json:53: cameras[0]: give either \"rotation\" or \"yaw\", not both"},
      {"unknown decoy key", "\"yaw\": 180}\n  ]\n}", "\"yaw\": 180, \"kind\": \"board\"}\n  ]\n}",
       "broken.json:56: decoys[0].kind: unknown key \"kind\" (known here: position, rotation, yaw)"},
      {"decoy position of the wrong type", "[-3, 0, 3]", "\"-3, 0, 3\"",
       "broken.json:56: decoys[0].position: expected [x, y, z]"},
      {"future format", "\"format\": 1", "\"format\": 2",
       "broken.json:2: format: format 2 is not readable by this build (it reads 1)"},
      {"not an object", "{\n  \"format\"", "[\n  \"format\"", "broken.json:2:11: syntax error while parsing array - "
                                                              "unexpected ':'; expected ']'"},
  };
  for (const BrokenCase& c : cases) {
    MapData map;
    // A marker put in before the parse; if it is gone afterwards, a failed parse has written to
    // the caller's map.
    map.scene = "untouched";
    const MapStatus status = ParseMap(Replace(kValidMap, c.from, c.to), "broken.json", map);
    EXPECT_FALSE(status) << c.name;
    // Compares the whole message, so a change of wording, of line number or of the list of known
    // keys shows up here.
    EXPECT_EQ(status.message, c.message) << c.name;
    EXPECT_EQ(map.scene, "untouched") << c.name << ": a failed parse must leave the map as it was";
  }
}

// Finding the line of a problem skips the values before it; a value nested far deeper than
// the call stack (a 2 MB file) must still give the message, not a crash.
TEST(MapParserTest, ProblemAfterADeeplyNestedValueStillNamesItsLine) {
  // A million opening and a million closing brackets make up the 2 MB, far more levels than one
  // function call per level could survive.
  constexpr std::size_t kDepth = 1'000'000;
  const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
  const std::string text = Replace(kValidMap, "{\n  \"format\": 1,", "{\n  \"deep\": " + deep + ",\n  \"format\": 2,");
  MapData map;
  const MapStatus status = ParseMap(text, "deep.json", map);
  EXPECT_FALSE(status);
  EXPECT_EQ(status.message, "deep.json:3: format: format 2 is not readable by this build (it reads 1)");
}

TEST(MapParserTest, MissingFileIsAnErrorNotACrash) {
  MapData map;
  const MapStatus status = LoadMapFile("/nonexistent/map.json", map);
  EXPECT_FALSE(status);
  // Nothing was read, so the message has the path but no line number.
  EXPECT_EQ(status.message, "/nonexistent/map.json: cannot open the map file");
}

TEST(MapParserTest, SanityFindsMisplacedThings) {
  MapData map;
  // The edits below are made to the parsed data, not the text, so the parser has no say in them.
  ASSERT_TRUE(ParseMap(kValidMap, "test_room.json", map));
  // The wall is 0.2 m thick around z = 5 and so runs from 4.9 to 5.1; this puts the hostile
  // exactly on its face.
  map.hostiles[1].position = {0, 0, 4.9f};  // in the wall
  // The floor is centred at y = -0.1 and 0.2 m thick, so its top is at 0 and the bag hangs 0.5 m
  // above it.
  map.bags[0].position = {4, 0.5f, 4};      // floating
  // The floor reaches only 5 m from the origin along x, so this one edit causes two problems:
  // outside the map, and no floor below.
  map.spawns[0].position = {30, 0, 0};      // off the map
  // The nearest wall face along z is at 4.9, so the anchor is 1.9 m short of it; in the valid map
  // it is 5 cm away.
  map.traps[0].anchor = {0, 0.3f, 3};       // tied to nothing
  // Added behind the valid map's own camera, which keeps index 0, so this one is reported as
  // cameras[1].
  map.cameras.push_back({{0, 2.5f, 4.95f}, {}});  // buried in the wall
  map.cameras.push_back({{0, 2.5f, 4.85f}, {}});  // 5 cm off its face: mounted
  // 10 cm off the face and still counted as inside, while the camera at 5 cm is not: a decoy needs
  // more room around it than a camera.
  map.decoys[0].position = {0, 0, 4.8f};          // against the wall
  const std::vector<std::string> problems = CheckMapSanity(map);
  // Listed in the order the checks report them, by kind of item, not in the order of the edits
  // above.
  const std::vector<std::string> expected = {
      "spawns[0] at (30, 0, 0) is outside the map",
      "spawns[0] at (30, 0, 0) has no floor under it",
      "hostiles[1] at (0, 0, 4.9) is inside wall",
      "bags[0] at (4, 0.5, 4) floats 0.500000 m above the floor",
      "cameras[1] at (0, 2.5, 4.95) is inside wall",
      "decoys[0] at (0, 0, 4.8) is inside wall",
      "traps[0] anchor at (0, 0.3, 3) touches no wall or door",
  };
  // Compares the full lists, so an extra problem fails too, such as one for the mounted camera.
  EXPECT_EQ(problems, expected);
}

}  // namespace
}  // namespace stackup
