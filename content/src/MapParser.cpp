#include "content/src/MapParser.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>

#include "content/src/GameLayers.h"
#include "content/src/GameTags.h"
#include "content/src/HostileTemplates.h"
#include "content/src/JsonLocator.h"
#include "content/src/MapKinds.h"
#include "engine/core/TextFile.h"

namespace stackup {

namespace {

using Json = nlohmann::json;

// Where a value sits: the steps from the root, printed as "hostiles[3].template".
struct Path {
  std::vector<JsonStep> steps;

  Path Key(std::string_view key) const {
    Path p = *this;
    p.steps.emplace_back(std::string(key));
    return p;
  }
  Path At(std::size_t index) const {
    Path p = *this;
    p.steps.emplace_back(index);
    return p;
  }
  std::string Dotted() const {
    std::string out;
    for (const JsonStep& s : steps) {
      if (const std::string* key = std::get_if<std::string>(&s)) {
        if (!out.empty()) out += '.';
        out += *key;
      } else {
        out += '[' + std::to_string(std::get<std::size_t>(s)) + ']';
      }
    }
    return out;
  }
};

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* KindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::null: return "null";
    default: return "something else";
  }
}

// Keeps the first problem found; every later read still runs but changes nothing.
class Reader {
 public:
  Reader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  bool Fail(const Path& path, std::string problem) {
    if (!failed_) {
      failed_ = true;
      path_ = path;
      problem_ = std::move(problem);
    }
    return false;
  }
  bool failed() const { return failed_; }

  std::string Message() const {
    std::string out(file_);
    const std::size_t offset = LocateJsonValue(text_, path_.steps);
    if (offset != std::string_view::npos) out += ":" + std::to_string(PositionOfOffset(text_, offset).line);
    out += ": ";
    if (!path_.steps.empty()) out += path_.Dotted() + ": ";
    return out + problem_;
  }

 private:
  std::string_view text_;
  std::string_view file_;
  bool failed_ = false;
  Path path_;
  std::string problem_;
};

// --- values -------------------------------------------------------------------------------

bool ReadValue(Reader& r, const Json& j, const Path& p, float& out) {
  if (!j.is_number()) return r.Fail(p, std::string("expected a number, found ") + KindName(j));
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e7) return r.Fail(p, "number out of range");
  out = static_cast<float>(v);
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, int& out) {
  if (!j.is_number_integer()) return r.Fail(p, std::string("expected a whole number, found ") + KindName(j));
  // Read as signed, a number above the signed range would wrap round to a small negative one.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > 1000000u) return r.Fail(p, "number out of range");
  const auto v = j.get<long long>();
  if (v < -1000000 || v > 1000000) return r.Fail(p, "number out of range");
  out = static_cast<int>(v);
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, bool& out) {
  if (!j.is_boolean()) return r.Fail(p, std::string("expected true or false, found ") + KindName(j));
  out = j.get<bool>();
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, std::optional<bool>& out) {
  bool v = false;
  if (!ReadValue(r, j, p, v)) return false;
  out = v;
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, std::optional<float>& out) {
  float v = 0;
  if (!ReadValue(r, j, p, v)) return false;
  out = v;
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, std::string& out) {
  if (!j.is_string()) return r.Fail(p, std::string("expected a text, found ") + KindName(j));
  out = j.get<std::string>();
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, std::vector<std::string>& out) {
  if (!j.is_array()) return r.Fail(p, std::string("expected an array of texts, found ") + KindName(j));
  out.clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string s;
    if (!ReadValue(r, j[i], p.At(i), s)) return false;
    out.push_back(std::move(s));
  }
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return r.Fail(p, "expected [x, y, z]");
  float v[3];
  for (std::size_t i = 0; i < 3; ++i)
    if (!ReadValue(r, j[i], p.At(i), v[i])) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadValue(Reader& r, const Json& j, const Path& p, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return r.Fail(p, "expected [r, g, b] or [r, g, b, a]");
  float v[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!ReadValue(r, j[i], p.At(i), v[i])) return false;
    if (v[i] < 0 || v[i] > 1) return r.Fail(p.At(i), "colour components are 0 to 1");
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// --- objects ------------------------------------------------------------------------------

// An object whose members are read by name; Finish() rejects members nobody asked for.
class Obj {
 public:
  Obj(Reader& r, const Json& j, Path path) : r_(r), j_(j), path_(std::move(path)) {
    ok_ = j_.is_object() || r_.Fail(path_, std::string("expected an object, found ") + KindName(j_));
  }

  bool ok() const { return ok_ && !r_.failed(); }
  const Path& path() const { return path_; }
  Reader& reader() { return r_; }
  bool Has(std::string_view key) {
    known_.emplace(key);
    return ok_ && j_.contains(key);
  }

  // The member, or nullptr (with a failure when required).
  const Json* Get(std::string_view key, bool required) {
    known_.emplace(key);
    if (!ok_) return nullptr;
    const auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) r_.Fail(path_, "missing key " + Quote(key));
      return nullptr;
    }
    return &*it;
  }

  template <class T>
  bool Req(std::string_view key, T& out) {
    const Json* v = Get(key, true);
    return v && ReadValue(r_, *v, path_.Key(key), out);
  }
  template <class T>
  bool Opt(std::string_view key, T& out) {
    const Json* v = Get(key, false);
    return !v || ReadValue(r_, *v, path_.Key(key), out);
  }

  // Every member must have been asked for.
  bool Finish() {
    if (!ok()) return false;
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      if (known_.count(it.key()) == 0) {
        std::string known;
        for (const std::string& k : known_) known += (known.empty() ? "" : ", ") + k;
        return r_.Fail(path_.Key(it.key()), "unknown key " + Quote(it.key()) + " (known here: " + known + ")");
      }
    }
    return true;
  }

 private:
  Reader& r_;
  const Json& j_;
  Path path_;
  bool ok_ = false;
  std::set<std::string, std::less<>> known_;
};

// Calls fn(element, path) for each element of an optional array member.
template <class Fn>
bool EachOf(Obj& o, std::string_view key, bool required, Fn&& fn) {
  const Json* arr = o.Get(key, required);
  if (!arr) return o.ok();
  const Path p = o.path().Key(key);
  if (!arr->is_array()) return o.reader().Fail(p, std::string("expected an array, found ") + KindName(*arr));
  for (std::size_t i = 0; i < arr->size() && !o.reader().failed(); ++i) fn((*arr)[i], p.At(i));
  return o.ok();
}

// "rotation": [x, y, z] or "yaw": degrees about up; neither is no rotation.
bool ReadRotation(Obj& o, Vec3& out) {
  const bool hasRotation = o.Has("rotation");
  const bool hasYaw = o.Has("yaw");
  if (hasRotation && hasYaw) return o.reader().Fail(o.path(), "give either \"rotation\" or \"yaw\", not both");
  if (hasYaw) {
    float yaw = 0;
    if (!o.Req("yaw", yaw)) return false;
    out = {0, yaw, 0};
    return true;
  }
  return o.Opt("rotation", out);
}

bool ReadPositiveSize(Obj& o, std::string_view key, Vec3& out, bool required) {
  if (!(required ? o.Req(key, out) : o.Opt(key, out))) return false;
  if (o.Has(key) && (out.x <= 0 || out.y <= 0 || out.z <= 0))
    return o.reader().Fail(o.path().Key(key), "sizes must be above 0");
  return true;
}

bool ReadTag(Obj& o, std::string_view key, std::string& out) {
  if (!o.Opt(key, out)) return false;
  if (!IsGameTag(out)) return o.reader().Fail(o.path().Key(key), "unknown tag " + Quote(out));
  return true;
}

bool ReadLayer(Obj& o, std::string& name, int& index) {
  if (!o.Opt("layer", name)) return false;
  index = GameLayerIndex(name);
  if (index < 0) return o.reader().Fail(o.path().Key("layer"), "unknown layer " + Quote(name));
  return true;
}

template <class E>
bool ReadEnum(Obj& o, std::string_view key, bool required, std::initializer_list<std::pair<std::string_view, E>> names,
              E& out) {
  std::string text;
  if (!(required ? o.Req(key, text) : o.Opt(key, text))) return false;
  if (!o.Has(key)) return true;
  for (const auto& [name, value] : names) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  std::string known;
  for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
  return o.reader().Fail(o.path().Key(key), "unknown " + std::string(key) + " " + Quote(text) + " (one of: " + known + ")");
}

// Colour from "color", else from the named "material", else grey.
bool ReadLook(Obj& o, const MapData& map, std::string& material, Color& color) {
  color = {0.6f, 0.6f, 0.6f, 1};
  if (!o.Opt("material", material)) return false;
  if (!material.empty()) {
    const auto it = map.materials.find(material);
    if (it == map.materials.end()) return o.reader().Fail(o.path().Key("material"), "unknown material " + Quote(material));
    color = it->second.color;
  }
  return o.Opt("color", color);
}

// --- sections -----------------------------------------------------------------------------

bool ReadShares(Obj& top, MapData& map) {
  const Json* j = top.Get("shares", true);
  if (!j) return false;
  Obj o(top.reader(), *j, top.path().Key("shares"));
  o.Req("TrapsDivision", map.TrapsDivision);
  o.Req("EnemyDivision", map.EnemyDivision);
  o.Req("BagsDivision", map.BagsDivision);
  return o.Finish();
}

bool ReadLighting(Obj& top, MapData& map) {
  const Json* j = top.Get("lighting", false);
  if (!j) return top.ok();
  Obj o(top.reader(), *j, top.path().Key("lighting"));
  MapLighting& l = map.lighting;
  o.Opt("ambient", l.ambient);
  if (const Json* sky = o.Get("sky", false)) {
    Obj s(o.reader(), *sky, o.path().Key("sky"));
    s.Req("material", l.skyMaterial);
    if (const Json* colors = s.Get("colors", true)) {
      const Path cp = s.path().Key("colors");
      if (!colors->is_object()) return o.reader().Fail(cp, "expected an object of colour properties");
      for (auto it = colors->begin(); it != colors->end(); ++it) {
        Color c;
        if (!ReadValue(o.reader(), it.value(), cp.Key(it.key()), c)) return false;
        l.skyColors[it.key()] = c;
      }
      // The mission tints the fog with it at the start.
      if (l.skyColors.count("_Color2") == 0) return o.reader().Fail(cp, "missing colour property \"_Color2\"");
    }
    s.Finish();
  }
  if (const Json* fog = o.Get("fog", false)) {
    Obj f(o.reader(), *fog, o.path().Key("fog"));
    f.Opt("enabled", l.fog);
    ReadEnum<FogMode>(f, "mode", false,
                      {{"linear", FogMode::Linear}, {"exponential", FogMode::Exponential},
                       {"exponentialSquared", FogMode::ExponentialSquared}},
                      l.fogMode);
    f.Opt("density", l.fogDensity);
    f.Opt("start", l.fogStart);
    f.Opt("end", l.fogEnd);
    f.Finish();
  }
  return o.Finish();
}

bool ReadAmbience(Obj& top, MapData& map) {
  const Json* j = top.Get("ambience", false);
  if (!j) return top.ok();
  Obj o(top.reader(), *j, top.path().Key("ambience"));
  o.Req("clip", map.ambience.clip);
  o.Opt("volume", map.ambience.volume);
  if (o.ok() && (map.ambience.volume < 0 || map.ambience.volume > 1))
    return o.reader().Fail(o.path().Key("volume"), "volume is 0 to 1");
  return o.Finish();
}

bool ReadNavigation(Obj& top, MapData& map) {
  const Json* j = top.Get("navigation", false);
  if (!j) return top.ok();
  Obj o(top.reader(), *j, top.path().Key("navigation"));
  MapNavigation& n = map.navigation;
  o.Opt("agentRadius", n.agentRadius);
  o.Opt("agentHeight", n.agentHeight);
  o.Opt("agentMaxClimb", n.agentMaxClimb);
  o.Opt("agentMaxSlope", n.agentMaxSlope);
  o.Opt("cellSize", n.cellSize);
  o.Opt("cellHeight", n.cellHeight);
  return o.Finish();
}

bool ReadMaterials(Obj& top, MapData& map) {
  const Json* j = top.Get("materials", false);
  if (!j) return top.ok();
  const Path p = top.path().Key("materials");
  if (!j->is_object()) return top.reader().Fail(p, std::string("expected an object, found ") + KindName(*j));
  for (auto it = j->begin(); it != j->end(); ++it) {
    Obj o(top.reader(), it.value(), p.Key(it.key()));
    MapMaterial m;
    o.Req("color", m.color);
    if (!o.Finish()) return false;
    map.materials[it.key()] = m;
  }
  return true;
}

void ReadBox(Obj& o, const MapData& map, MapBox& b) {
  o.Opt("name", b.name);
  o.Req("center", b.center);
  ReadPositiveSize(o, "size", b.size, true);
  o.Opt("rotation", b.rotation);
  ReadTag(o, "tag", b.tag);
  ReadLayer(o, b.layer, b.layerIndex);
  ReadLook(o, map, b.material, b.color);
  ReadEnum<Breakable>(o, "breakable", false, {{"wall", Breakable::Wall}, {"glass", Breakable::Glass}}, b.breakable);
  o.Finish();
}

void ReadHostile(Obj& o, MapHostile& h, std::string& startNode) {
  if (o.Req("template", h.templateName) && !IsHostileTemplate(h.templateName))
    o.reader().Fail(o.path().Key("template"), "unknown hostile template " + Quote(h.templateName));
  o.Req("position", h.position);
  ReadRotation(o, h.rotation);
  ReadEnum<TimeOfDay>(o, "time", false, {{"any", TimeOfDay::Any}, {"day", TimeOfDay::Day}, {"night", TimeOfDay::Night}},
                      h.time);
  if (const Json* flags = o.Get("flags", false)) {
    Obj f(o.reader(), *flags, o.path().Key("flags"));
    HostileFlags& hf = h.flags;
    f.Opt("Can_Run", hf.Can_Run);
    f.Opt("CanChase", hf.CanChase);
    f.Opt("Can_Patrol", hf.Can_Patrol);
    f.Opt("CanTakeCover", hf.CanTakeCover);
    f.Opt("CanTakeCoverLeft", hf.CanTakeCoverLeft);
    f.Opt("CanTakeCoverRight", hf.CanTakeCoverRight);
    f.Opt("IsHiding", hf.IsHiding);
    f.Opt("IsHidingStand", hf.IsHidingStand);
    f.Finish();
  }
  o.Opt("startNode", startNode);
  o.Finish();
}

void ReadTrap(Obj& o, MapTrap& t) {
  ReadEnum<TrapKind>(o, "kind", true,
                     {{"WireTrap", TrapKind::WireTrap}, {"Mine", TrapKind::Mine}, {"BarbedWire", TrapKind::BarbedWire}},
                     t.kind);
  o.Req("position", t.position);
  ReadRotation(o, t.rotation);
  const bool tripwire = t.kind != TrapKind::BarbedWire;
  if (tripwire) {
    o.Opt("isFlashTrap", t.isFlashTrap);
    o.Req("anchor", t.anchor);
  } else {
    ReadPositiveSize(o, "size", t.size, false);
  }
  o.Opt("DestroyParent", t.DestroyParent);
  o.Finish();
}

void ReadDoor(Obj& o, const MapData& map, MapDoor& d) {
  o.Opt("name", d.name);
  if (o.Req("kind", d.kind) && !IsKindOf(kDoorKinds, d.kind))
    o.reader().Fail(o.path().Key("kind"), "unknown door kind " + Quote(d.kind));
  o.Req("hinge", d.hinge);
  ReadPositiveSize(o, "size", d.size, true);
  o.Opt("yaw", d.yaw);
  o.Opt("swing", d.swing);
  if (o.ok() && (d.swing < -180 || d.swing > 180)) o.reader().Fail(o.path().Key("swing"), "swing is -180 to 180 degrees");
  ReadTag(o, "tag", d.tag);
  ReadLayer(o, d.layer, d.layerIndex);
  ReadLook(o, map, d.material, d.color);
  o.Finish();
}

void ReadProp(Obj& o, const MapData& map, MapProp& p) {
  o.Opt("name", p.name);
  if (o.Req("kind", p.kind) && !IsKindOf(kPropKinds, p.kind))
    o.reader().Fail(o.path().Key("kind"), "unknown prop kind " + Quote(p.kind));
  o.Req("position", p.position);
  ReadRotation(o, p.rotation);
  ReadPositiveSize(o, "size", p.size, false);
  o.Opt("mass", p.mass);
  if (o.ok() && p.mass <= 0) o.reader().Fail(o.path().Key("mass"), "mass must be above 0");
  ReadTag(o, "tag", p.tag);
  ReadLayer(o, p.layer, p.layerIndex);
  ReadLook(o, map, p.material, p.color);
  if (const Json* flags = o.Get("flags", false)) {
    Obj f(o.reader(), *flags, o.path().Key("flags"));
    f.Opt("NoInfluence", p.flags.NoInfluence);
    f.Opt("DestroyOnceActive", p.flags.DestroyOnceActive);
    f.Opt("NotKinematicWhenActive", p.flags.NotKinematicWhenActive);
    f.Finish();
  }
  o.Finish();
}

void ReadTrigger(Obj& o, MapTrigger& t) {
  o.Req("name", t.name);
  ReadEnum<TriggerKind>(o, "kind", false,
                        {{"DetectObstruction", TriggerKind::DetectObstruction},
                         {"DetectPlayerEvent", TriggerKind::DetectPlayerEvent}},
                        t.kind);
  o.Req("center", t.center);
  ReadPositiveSize(o, "size", t.size, true);
  o.Opt("rotation", t.rotation);
  if (o.Opt("ObjectTagName", t.ObjectTagName) && !t.ObjectTagName.empty() && !IsGameTag(t.ObjectTagName))
    o.reader().Fail(o.path().Key("ObjectTagName"), "unknown tag " + Quote(t.ObjectTagName));
  if (o.Opt("ObjectTagNames", t.ObjectTagNames)) {
    for (std::size_t i = 0; i < t.ObjectTagNames.size(); ++i)
      if (!IsGameTag(t.ObjectTagNames[i]))
        o.reader().Fail(o.path().Key("ObjectTagNames").At(i), "unknown tag " + Quote(t.ObjectTagNames[i]));
  }
  o.Opt("CheckPV", t.CheckPV);
  o.Opt("detectObjectsUpdate", t.detectObjectsUpdate);
  o.Opt("detectObjectsUpdateSlow", t.detectObjectsUpdateSlow);
  o.Finish();
}

void ReadLight(Obj& o, MapLight& l) {
  o.Opt("name", l.name);
  ReadEnum<LightType>(o, "type", true,
                      {{"directional", LightType::Directional}, {"point", LightType::Point}, {"spot", LightType::Spot}},
                      l.type);
  ReadEnum<LightGroup>(o, "group", false,
                       {{"morning", LightGroup::Morning}, {"night", LightGroup::Night}, {"always", LightGroup::Always}},
                       l.group);
  o.Opt("position", l.position);
  o.Opt("rotation", l.rotation);
  o.Opt("color", l.color);
  o.Opt("intensity", l.intensity);
  o.Opt("range", l.range);
  o.Opt("spotAngle", l.spotAngle);
  o.Opt("shadows", l.shadows);
  if (o.ok() && (l.intensity < 0 || l.range <= 0)) o.reader().Fail(o.path(), "intensity must be 0 or more, range above 0");
  o.Finish();
}

// Node ids are looked up after all nodes are read, so links may point forward.
struct NodeRefs {
  std::vector<std::string> links;
  std::vector<std::string> exclude;
  bool hasLinks = false;
};

void ReadNode(Obj& o, MapPatrolNode& n, NodeRefs& refs) {
  o.Req("id", n.id);
  o.Req("position", n.position);
  refs.hasLinks = o.Has("nodesCanGoTo");
  o.Opt("nodesCanGoTo", refs.links);
  o.Opt("excludeNodes", refs.exclude);
  o.Opt("CannotBeOccupied", n.CannotBeOccupied);
  o.Finish();
}

bool ResolveNodeIds(Reader& r, const MapData& map, const Path& p, const std::vector<std::string>& ids,
                    std::vector<int>& out) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int index = map.FindNode(ids[i]);
    if (index < 0) return r.Fail(p.At(i), "unknown patrol node " + Quote(ids[i]));
    out.push_back(index);
  }
  return true;
}

// A hostile finds its first node among those within this distance of its position.
constexpr float kStartNodeReach = 2.0f;

void ReadMap(Reader& r, const Json& root, MapData& map) {
  Obj top(r, root, Path{});
  int format = 0;
  if (top.Req("format", format) && format != kMapFormat)
    r.Fail(Path{}.Key("format"), "format " + std::to_string(format) + " is not readable by this build (it reads " +
                                     std::to_string(kMapFormat) + ")");
  if (top.Req("scene", map.scene) && map.scene.empty()) r.Fail(Path{}.Key("scene"), "the scene name is empty");
  if (top.Req("levelindex", map.levelindex) && (map.levelindex < 0 || map.levelindex > 7))
    r.Fail(Path{}.Key("levelindex"), "map index " + std::to_string(map.levelindex) + " is outside 0..7");
  if (top.Req("name", map.name) && map.name.empty()) r.Fail(Path{}.Key("name"), "the display name is empty");
  ReadShares(top, map);
  ReadMaterials(top, map);
  ReadLighting(top, map);
  ReadAmbience(top, map);
  ReadNavigation(top, map);

  EachOf(top, "geometry", true, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapBox b;
    b.tag = "Wall";  // static geometry is solid environment unless it says otherwise
    b.layer = "Wall";
    b.layerIndex = GameLayerIndex(b.layer);
    ReadBox(o, map, b);
    map.boxes.push_back(std::move(b));
  });
  EachOf(top, "spawns", true, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapSpawn s;
    o.Req("position", s.position);
    ReadRotation(o, s.rotation);
    o.Finish();
    map.spawns.push_back(s);
  });

  std::vector<NodeRefs> nodeRefs;
  EachOf(top, "patrolNodes", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapPatrolNode n;
    NodeRefs refs;
    ReadNode(o, n, refs);
    if (!r.failed() && map.FindNode(n.id) >= 0) r.Fail(p.Key("id"), "patrol node " + Quote(n.id) + " is defined twice");
    map.nodes.push_back(std::move(n));
    nodeRefs.push_back(std::move(refs));
  });
  const Path nodesPath = Path{}.Key("patrolNodes");
  for (std::size_t i = 0; i < map.nodes.size() && !r.failed(); ++i) {
    MapPatrolNode& n = map.nodes[i];
    n.HasPath = nodeRefs[i].hasLinks;
    ResolveNodeIds(r, map, nodesPath.At(i).Key("nodesCanGoTo"), nodeRefs[i].links, n.nodesCanGoTo);
    ResolveNodeIds(r, map, nodesPath.At(i).Key("excludeNodes"), nodeRefs[i].exclude, n.excludeNodes);
  }
  EachOf(top, "nodeGroups", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapNodeGroup g;
    std::vector<std::string> ids;
    o.Req("name", g.name);
    o.Req("nodes", ids);
    if (!o.Finish()) return;
    if (!ResolveNodeIds(r, map, p.Key("nodes"), ids, g.nodes)) return;
    const int groupIndex = static_cast<int>(map.nodeGroups.size());
    for (std::size_t k = 0; k < g.nodes.size(); ++k) {
      MapPatrolNode& n = map.nodes[static_cast<std::size_t>(g.nodes[k])];
      if (n.group >= 0 && n.group != groupIndex) {
        r.Fail(p.Key("nodes").At(k), "patrol node " + Quote(n.id) + " is already in group " +
                                         Quote(map.nodeGroups[static_cast<std::size_t>(n.group)].name));
        return;
      }
      n.group = groupIndex;
    }
    map.nodeGroups.push_back(std::move(g));
  });

  EachOf(top, "hostiles", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapHostile h;
    std::string startNode;
    ReadHostile(o, h, startNode);
    if (!r.failed() && !startNode.empty()) {
      h.startNode = map.FindNode(startNode);
      if (h.startNode < 0) {
        r.Fail(p.Key("startNode"), "unknown patrol node " + Quote(startNode));
      } else {
        const float d = Distance(map.nodes[static_cast<std::size_t>(h.startNode)].position, h.position);
        if (d > kStartNodeReach) {
          std::ostringstream msg;
          msg.precision(3);
          msg << "patrol node " << Quote(startNode) << " is " << d << " m away; a hostile finds its node within "
              << kStartNodeReach << " m";
          r.Fail(p.Key("startNode"), msg.str());
        }
      }
    }
    map.hostiles.push_back(std::move(h));
  });
  EachOf(top, "bags", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapBag b;
    o.Req("position", b.position);
    ReadRotation(o, b.rotation);
    o.Finish();
    map.bags.push_back(b);
  });
  EachOf(top, "traps", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapTrap t;
    ReadTrap(o, t);
    map.traps.push_back(t);
  });
  EachOf(top, "doors", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapDoor d;
    ReadDoor(o, map, d);
    map.doors.push_back(std::move(d));
  });
  EachOf(top, "props", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapProp pr;
    ReadProp(o, map, pr);
    map.props.push_back(std::move(pr));
  });
  EachOf(top, "triggers", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapTrigger t;
    ReadTrigger(o, t);
    if (!r.failed() && map.FindTrigger(t.name) >= 0)
      r.Fail(p.Key("name"), "trigger " + Quote(t.name) + " is defined twice");
    map.triggers.push_back(std::move(t));
  });
  EachOf(top, "lights", false, [&](const Json& j, const Path& p) {
    Obj o(r, j, p);
    MapLight l;
    ReadLight(o, l);
    map.lights.push_back(std::move(l));
  });
  top.Finish();
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> the
// part after the position, which is what a person needs.
std::string SyntaxProblem(const char* what) {
  std::string_view w(what);
  const std::size_t column = w.find("column ");
  if (column != std::string_view::npos) {
    const std::size_t colon = w.find(": ", column);
    if (colon != std::string_view::npos) return std::string(w.substr(colon + 2));
  }
  const std::size_t bracket = w.find("] ");
  return std::string(bracket != std::string_view::npos ? w.substr(bracket + 2) : w);
}

}  // namespace

MapStatus ParseMap(std::string_view text, std::string_view fileName, MapData& out) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The error's byte is 1-based and points at the last character read.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    const TextPosition pos = PositionOfOffset(text, offset);
    return {false, std::string(fileName) + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) +
                       ": " + SyntaxProblem(e.what())};
  }
  Reader reader(text, fileName);
  MapData map;
  map.file = std::string(fileName);
  ReadMap(reader, root, map);
  if (reader.failed()) return {false, reader.Message()};
  out = std::move(map);
  return {};
}

MapStatus LoadMapFile(const std::string& path, MapData& out) {
  const auto text = ReadTextFile(path);
  if (!text) return {false, path + ": cannot open the map file"};
  return ParseMap(*text, path, out);
}

}  // namespace stackup
