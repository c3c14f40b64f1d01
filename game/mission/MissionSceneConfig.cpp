/*
 * Reads the JSON description of the mission scene into a MissionSceneConfig, from text or from a
 * file. Both entry points start ReadConfig on a fresh config holding the built-in values, and it
 * works through the sections in a fixed order, leaving lights, skies, player start and touch HUD
 * to helpers. Problems are reported against the place in the file where they occur. Some checks
 * compare a value with ones read before it, so the order of the reads matters. DesignedHudLayout
 * then converts the HUD part of a config for the layout code.
 */
#include "game/mission/MissionSceneConfig.h"

#include <cmath>
#include <limits>

#include "content/src/GameLayers.h"
#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

// Each name serves both as the key required in the file and as the key in layerMasks, so a rename
// here changes the file format and every lookup.
constexpr std::array<std::string_view, 5> kMaskNames{
    "KnifeCheckLayerMask", "WallFloorGlassAllSolids", "WallFloorOpaqueOnly", "EnemyMainLayer", "WallFloorEnemyCollider"};

// A positioned light needs position and range, the others a rotation; the fields that do not apply
// keep their defaults from SceneLightConfig.
void ReadLight(ContentObject& parent, std::string_view key, bool positioned, SceneLightConfig& l) {
  parent.Child(key, true, [&](ContentObject& o) {
    if (positioned) {
      o.Req("position", l.position);
      o.Req("range", l.range);
    } else {
      o.Req("rotation", l.rotation);
    }
    o.Req("color", l.color);
    o.Req("intensity", l.intensity);
    o.Finish();
  });
}

void ReadSky(ContentObject& top, std::string_view key, std::map<std::string, Color>& out) {
  top.EachMember(key, true, [&](const std::string& property, const Json& colour, const ContentPath& p) {
    ReadValue(top.reader(), colour, p, out[property]);
  });
  // Tested only while nothing has failed, so an earlier error is not followed by a misleading one
  // about the missing colour.
  if (top.ok() && !out.count("_Color2")) top.FailAt(key, "needs \"_Color2\" (the fog colour)");
}

// Compares the start with the room and the zone already in the config, so both must be read first.
void ReadPlayerStart(ContentObject& start, MissionSceneConfig& c) {
  start.Req("position", c.playerPosition);
  start.Req("rotation", c.playerRotation);
  start.Finish();
  if (!start.ok()) return;
  const Vec3 p = c.playerPosition;
  const Vec3 fromRoom = p - c.roomCenter;
  // roomCenter lies on the floor, so height runs from 0 to the full roomSize.y, whereas the zone
  // below is centred in all three axes and uses half sizes. The room's limits are exclusive and
  // the zone's inclusive, so a start exactly on the zone's border counts as inside it. The
  // built-in start at z -62 is 2 from the room's centre (limit 4) and 5 from the zone's (limit 1),
  // so it passes.
  const bool inRoom = std::fabs(fromRoom.x) < c.roomSize.x / 2 && std::fabs(fromRoom.z) < c.roomSize.z / 2 &&
                      fromRoom.y > 0 && fromRoom.y < c.roomSize.y;
  const Vec3 fromZone = p - c.zoneCenter;
  const bool inZone = std::fabs(fromZone.x) <= c.zoneSize.x / 2 && std::fabs(fromZone.y) <= c.zoneSize.y / 2 &&
                      std::fabs(fromZone.z) <= c.zoneSize.z / 2;
  if (!inRoom) start.FailAt("position", "the player must start inside the staging room");
  else if (inZone) start.FailAt("position", "the player must start outside the start zone, or the mission starts by itself");
}

// The twelve elements by name; a missing, unknown, empty or unscaled one fails the file.
void ReadTouchHud(ContentObject& hud, MissionSceneConfig& c) {
  // The index ties the two arrays together: entry i of touchHud belongs to name i of kLayoutOrder,
  // whatever order the file uses.
  for (std::size_t i = 0; i < Settings::kLayoutOrder.size(); ++i) {
    const std::string_view name = Settings::kLayoutOrder[i];
    TouchHudElementConfig& e = c.touchHud[i];
    hud.Child(name, true, [&](ContentObject& o) {
      std::vector<float> position, size;
      if (o.Req("position", position) && position.size() != 2) o.FailAt("position", "expected [x, y]");
      if (o.ok() && o.Req("size", size) && (size.size() != 2 || size[0] <= 0 || size[1] <= 0))
        o.FailAt("size", "expected [width, height], both above 0");
      if (o.ok()) o.Req("scale", e.scale, Range<double>{0.1, 10});
      o.Finish();
      // Leave before indexing: after a failure either vector may hold fewer than two numbers.
      if (!o.ok()) return;
      e.position = {position[0], position[1]};
      e.size = {size[0], size[1]};
    });
    if (!hud.ok()) return;
  }
  hud.Finish();
}

void ReadConfig(ContentReader& r, const Json& root, MissionSceneConfig& c) {
  ContentObject top(r, root, {});
  // Compared at full width: as an int, 4294967297 would read as 1.
  long long format = 0;
  if (top.Req("format", format, Range<long long>{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) &&
      format != 1)
    top.FailAt("format", "format " + std::to_string(format) + " is not 1");
  top.Req("DisableCutscene", c.DisableCutscene);
  top.Req("IntelMode", c.IntelMode);
  top.Child("stagingRoom", true, [&](ContentObject& room) {
    room.Req("center", c.roomCenter);
    room.Req("size", c.roomSize);
    room.Child("startZone", true, [&](ContentObject& zone) {
      zone.Req("center", c.zoneCenter);
      zone.Req("size", c.zoneSize);
      zone.Finish();
    });
    // Must stay after center, size and startZone, or the start would be checked against the
    // built-in room.
    room.Child("playerStart", true, [&](ContentObject& start) { ReadPlayerStart(start, c); });
    ReadLight(room, "light", true, c.roomLight);
    room.EachMember("looks", false, [&](const std::string& name, const Json& j, const ContentPath& p) {
      // roomLooks starts as a copy of kStagingLooks, so its keys are the accepted surfaces. A
      // listed surface must give a color, but without a gloss it keeps the built-in one.
      const auto look = c.roomLooks.find(name);
      if (look == c.roomLooks.end()) {
        r.Fail(p, "unknown surface " + Quoted(name) + " of the staging room");
        return;
      }
      ContentObject o(r, j, p);
      if (!o.ok()) return;
      o.Req("color", look->second.color);
      o.Opt("gloss", look->second.gloss, Range<double>{0, 1});
      o.Finish();
    });
    room.Finish();
  });
  std::vector<Vec3> positions;
  if (top.Req("cutscenePositions", positions) && positions.size() != c.cutscenePositions.size())
    top.FailAt("cutscenePositions", "expected one position per map (8), found " + std::to_string(positions.size()));
  // Bounded by both sizes, so a list of the wrong length, already reported above, cannot write
  // past the array.
  for (std::size_t i = 0; i < positions.size() && i < c.cutscenePositions.size(); ++i) c.cutscenePositions[i] = positions[i];
  ReadLight(top, "morningLight", false, c.morningLight);
  ReadLight(top, "nightLight", false, c.nightLight);
  ReadSky(top, "sunsetSky", c.sunsetSky);
  ReadSky(top, "nightSky", c.nightSky);
  top.Child("layerMasks", true, [&](ContentObject& masks) {
    for (std::string_view mask : kMaskNames) {
      std::vector<std::string> names;
      if (!masks.Req(mask, names)) break;
      // A layer name missing from the game's layers fails the file here, with the path of that
      // very entry, rather than ending up in a mask.
      for (std::size_t i = 0; i < names.size(); ++i)
        if (GameLayerIndex(names[i]) < 0) {
          r.Fail(masks.path().Key(mask).At(i), "unknown layer " + Quoted(names[i]));
          return;
        }
      c.layerMasks[std::string(mask)] = std::move(names);
    }
    masks.Finish();
  });
  top.Child("touchHud", true, [&](ContentObject& hud) { ReadTouchHud(hud, c); });
  top.Finish();
}

}  // namespace

// Keeps the order of kLayoutOrder and drops the size, which the stored layout has no place for:
// the built-in JoystickMove becomes 270, 270 with scale 1.
std::array<HudElementLayout, Settings::kLayoutOrder.size()> DesignedHudLayout(const MissionSceneConfig& config) {
  std::array<HudElementLayout, Settings::kLayoutOrder.size()> layout{};
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const TouchHudElementConfig& e = config.touchHud[i];
    layout[i] = {e.position.x, e.position.y, e.scale};
  }
  return layout;
}

LoadStatus ParseMissionSceneConfig(std::string_view text, std::string_view fileName, MissionSceneConfig& out) {
  // The fresh config is the starting point, so what the file leaves out takes the built-in value
  // and not whatever out held before.
  return ReadContentFromTextInto(text, fileName, MissionSceneConfig{}, out, ReadConfig);
}

LoadStatus LoadMissionSceneConfig(const std::filesystem::path& path, MissionSceneConfig& out) {
  return ReadContentInto(path, "mission scene file", MissionSceneConfig{}, out, ReadConfig);
}

}  // namespace stackup
