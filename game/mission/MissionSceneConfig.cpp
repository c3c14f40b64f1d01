#include "game/mission/MissionSceneConfig.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

#include "content/src/GameLayers.h"
#include "engine/core/JsonLocator.h"
#include "engine/core/TextFile.h"

namespace stackup {

namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 5> kMaskNames{
    "KnifeCheckLayerMask", "WallFloorGlassAllSolids", "WallFloorOpaqueOnly", "EnemyMainLayer", "WallFloorEnemyCollider"};

// Reads values at paths of the document; the first problem is kept with its line.
class Reader {
 public:
  Reader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  const Json* At(const Json& parent, std::vector<JsonStep> steps, const char* key, Json::value_t want,
                 const char* wantName) {
    if (failed()) return nullptr;
    steps.emplace_back(std::string(key));
    if (!parent.is_object() || !parent.contains(key)) {
      Fail(steps, "missing");
      return nullptr;
    }
    const Json& v = parent.at(key);
    const bool ok = want == Json::value_t::number_float ? v.is_number() : v.type() == want;
    if (!ok) {
      Fail(steps, std::string("expected ") + wantName);
      return nullptr;
    }
    return &v;
  }

  float Number(const Json& parent, const std::vector<JsonStep>& steps, const char* key) {
    const Json* v = At(parent, steps, key, Json::value_t::number_float, "a number");
    if (!v) return 0;
    const float f = v->get<float>();
    if (!std::isfinite(f)) Fail(Step(steps, key), "not a finite number");
    return f;
  }
  bool Flag(const Json& parent, const std::vector<JsonStep>& steps, const char* key) {
    const Json* v = At(parent, steps, key, Json::value_t::boolean, "true/false");
    return v && v->get<bool>();
  }
  // Three numbers; `colour` allows an optional fourth (alpha).
  std::vector<float> Numbers(const Json& v, const std::vector<JsonStep>& steps, bool colour) {
    std::vector<float> out;
    const bool sizeOk = v.is_array() && (v.size() == 3 || (colour && v.size() == 4));
    if (!sizeOk) {
      Fail(steps, colour ? "expected [r, g, b] or [r, g, b, a]" : "expected [x, y, z]");
      return {0, 0, 0};
    }
    for (const Json& n : v) {
      if (!n.is_number() || !std::isfinite(n.get<float>())) {
        Fail(steps, "expected numbers");
        return {0, 0, 0};
      }
      out.push_back(n.get<float>());
    }
    return out;
  }
  Vec3 Vector(const Json& parent, const std::vector<JsonStep>& steps, const char* key) {
    const Json* v = At(parent, steps, key, Json::value_t::array, "[x, y, z]");
    if (!v) return {};
    const auto n = Numbers(*v, Step(steps, key), false);
    return {n[0], n[1], n[2]};
  }
  Color ColourOf(const Json& v, const std::vector<JsonStep>& steps) {
    const auto n = Numbers(v, steps, true);
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
  }

  static std::vector<JsonStep> Step(std::vector<JsonStep> steps, std::string key) {
    steps.emplace_back(std::move(key));
    return steps;
  }
  static std::vector<JsonStep> Step(std::vector<JsonStep> steps, std::size_t index) {
    steps.emplace_back(index);
    return steps;
  }

  void Fail(const std::vector<JsonStep>& steps, const std::string& problem) {
    if (failed()) return;
    std::string where;
    for (const JsonStep& s : steps) {
      if (const auto* k = std::get_if<std::string>(&s)) where += (where.empty() ? "" : ".") + *k;
      else where += "[" + std::to_string(std::get<std::size_t>(s)) + "]";
    }
    // A missing key has no place of its own: point at its parent.
    std::vector<JsonStep> at = steps;
    std::size_t offset = LocateJsonValue(text_, at);
    while (offset == std::string_view::npos && !at.empty()) {
      at.pop_back();
      offset = LocateJsonValue(text_, at);
    }
    const std::size_t line = offset == std::string_view::npos ? 1 : PositionOfOffset(text_, offset).line;
    error_ = std::string(file_) + ":" + std::to_string(line) + ": " + (where.empty() ? "" : where + ": ") + problem;
  }

 private:
  std::string_view text_;
  std::string_view file_;
  std::string error_;
};

SceneLightConfig ReadLight(Reader& r, const Json& parent, const char* key, bool positioned) {
  SceneLightConfig l;
  const Json* v = r.At(parent, {}, key, Json::value_t::object, "an object");
  if (!v) return l;
  const std::vector<JsonStep> at = Reader::Step({}, key);
  if (positioned) {
    l.position = r.Vector(*v, at, "position");
    l.range = r.Number(*v, at, "range");
  } else {
    l.rotation = r.Vector(*v, at, "rotation");
  }
  if (const Json* c = r.At(*v, at, "color", Json::value_t::array, "[r, g, b]")) l.color = r.ColourOf(*c, Reader::Step(at, "color"));
  l.intensity = r.Number(*v, at, "intensity");
  return l;
}

std::map<std::string, Color> ReadSky(Reader& r, const Json& root, const char* key) {
  std::map<std::string, Color> out;
  const Json* v = r.At(root, {}, key, Json::value_t::object, "an object");
  if (!v) return out;
  for (const auto& [property, colour] : v->items()) out[property] = r.ColourOf(colour, Reader::Step(Reader::Step({}, key), property));
  if (!r.failed() && !out.count("_Color2")) r.Fail(Reader::Step({}, key), "needs \"_Color2\" (the fog colour)");
  return out;
}

}  // namespace

ConfigStatus ParseMissionSceneConfig(std::string_view text, std::string_view fileName, MissionSceneConfig& out) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    const std::size_t line = PositionOfOffset(text, e.byte == 0 ? 0 : e.byte - 1).line;
    return {false, std::string(fileName) + ":" + std::to_string(line) + ": not JSON: " + e.what()};
  }
  Reader r(text, fileName);
  MissionSceneConfig c;
  // Compared at full width: as an int, 4294967297 would read as 1.
  if (const Json* f = r.At(root, {}, "format", Json::value_t::number_unsigned, "1"); f && f->get<std::uint64_t>() != 1)
    r.Fail({std::string("format")}, "format " + std::to_string(f->get<std::uint64_t>()) + " is not 1");
  c.DisableCutscene = r.Flag(root, {}, "DisableCutscene");
  c.IntelMode = r.Flag(root, {}, "IntelMode");

  if (const Json* room = r.At(root, {}, "stagingRoom", Json::value_t::object, "an object")) {
    const std::vector<JsonStep> at{std::string("stagingRoom")};
    c.roomCenter = r.Vector(*room, at, "center");
    c.roomSize = r.Vector(*room, at, "size");
    if (const Json* zone = r.At(*room, at, "startZone", Json::value_t::object, "an object")) {
      c.zoneCenter = r.Vector(*zone, Reader::Step(at, "startZone"), "center");
      c.zoneSize = r.Vector(*zone, Reader::Step(at, "startZone"), "size");
    }
    if (const Json* start = r.At(*room, at, "playerStart", Json::value_t::object, "an object")) {
      const auto startAt = Reader::Step(at, "playerStart");
      c.playerPosition = r.Vector(*start, startAt, "position");
      c.playerRotation = r.Vector(*start, startAt, "rotation");
      if (!r.failed()) {
        const Vec3 p = c.playerPosition;
        const Vec3 fromRoom = p - c.roomCenter;
        const bool inRoom = std::fabs(fromRoom.x) < c.roomSize.x / 2 && std::fabs(fromRoom.z) < c.roomSize.z / 2 &&
                            fromRoom.y > 0 && fromRoom.y < c.roomSize.y;
        const Vec3 fromZone = p - c.zoneCenter;
        const bool inZone = std::fabs(fromZone.x) <= c.zoneSize.x / 2 && std::fabs(fromZone.y) <= c.zoneSize.y / 2 &&
                            std::fabs(fromZone.z) <= c.zoneSize.z / 2;
        if (!inRoom) r.Fail(Reader::Step(startAt, "position"), "the player must start inside the staging room");
        else if (inZone)
          r.Fail(Reader::Step(startAt, "position"), "the player must start outside the start zone, or the mission starts by itself");
      }
    }
    c.roomLight = ReadLight(r, *room, "light", true);
  }
  if (const Json* list = r.At(root, {}, "cutscenePositions", Json::value_t::array, "a list of 8 positions")) {
    if (list->size() != c.cutscenePositions.size()) {
      r.Fail({std::string("cutscenePositions")}, "expected one position per map (8), found " + std::to_string(list->size()));
    } else {
      for (std::size_t i = 0; i < list->size(); ++i) {
        const auto n = r.Numbers((*list)[i], Reader::Step({std::string("cutscenePositions")}, i), false);
        c.cutscenePositions[i] = {n[0], n[1], n[2]};
      }
    }
  }
  c.morningLight = ReadLight(r, root, "morningLight", false);
  c.nightLight = ReadLight(r, root, "nightLight", false);
  c.sunsetSky = ReadSky(r, root, "sunsetSky");
  c.nightSky = ReadSky(r, root, "nightSky");
  if (const Json* masks = r.At(root, {}, "layerMasks", Json::value_t::object, "an object")) {
    for (std::string_view mask : kMaskNames) {
      const std::string key(mask);
      const Json* layers = r.At(*masks, {std::string("layerMasks")}, key.c_str(), Json::value_t::array, "a list of layer names");
      if (!layers) break;
      std::vector<std::string> names;
      for (std::size_t i = 0; i < layers->size(); ++i) {
        const Json& l = (*layers)[i];
        const auto at = Reader::Step(Reader::Step({std::string("layerMasks")}, key), i);
        if (!l.is_string()) r.Fail(at, "expected a layer name");
        else if (GameLayerIndex(l.get<std::string>()) < 0) r.Fail(at, "unknown layer \"" + l.get<std::string>() + "\"");
        else names.push_back(l.get<std::string>());
      }
      c.layerMasks[key] = std::move(names);
    }
  }
  if (r.failed()) return {false, r.error()};
  out = std::move(c);
  return {};
}

ConfigStatus LoadMissionSceneConfig(const std::string& path, MissionSceneConfig& out) {
  const auto text = ReadTextFile(path);
  if (!text) return {false, path + ": cannot be read"};
  return ParseMissionSceneConfig(*text, path, out);
}

}  // namespace stackup
