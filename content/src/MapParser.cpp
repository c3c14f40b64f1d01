/*
 * Turns map JSON text into a MapData, checking values as it goes. Failures are recorded in the
 * shared ContentReader, so the helpers can ignore the results of single calls and the outcome
 * surfaces once, in the status that ReadContentFromText returns. ReadMap fixes the order of the
 * sections: materials come before anything with a look, and patrol nodes come before the links,
 * groups and hostiles that name them. ParseMap fills a local map and hands it over only on
 * success, so a caller's MapData is never left half filled.
 */
#include "content/src/MapParser.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>

#include "content/src/GameLayers.h"
#include "content/src/GameTags.h"
#include "content/src/HostileTemplates.h"
#include "content/src/MapKinds.h"
#include "engine/core/ContentReader.h"
#include "engine/core/TextFile.h"

namespace stackup {

namespace {

// "rotation": [x, y, z] or "yaw": degrees about up; neither is no rotation.
bool ReadRotation(ContentObject& o, Vec3& out) {
  // Both keys are tested before either is read, so a file that gives both gets an error instead of
  // one value quietly winning. A yaw of 90 becomes {0, 90, 0}; with neither key, out keeps the
  // value it came in with.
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

bool ReadPositiveSize(ContentObject& o, std::string_view key, Vec3& out, bool required) {
  if (!(required ? o.Req(key, out) : o.Opt(key, out))) return false;
  // The check is made only when the key is present, so an optional size that was left out keeps
  // the caller's default unexamined. Zero is refused as well as negative values, on each axis
  // separately: {2, 0, 1} fails.
  if (o.Has(key) && (out.x <= 0 || out.y <= 0 || out.z <= 0))
    return o.reader().Fail(o.path().Key(key), "sizes must be above 0");
  return true;
}

// The check runs on whatever out holds after the read, so a caller's default tag has to be in
// kGameTags too, or objects without the key would fail to load.
bool ReadTag(ContentObject& o, std::string_view key, std::string& out) {
  if (!o.Opt(key, out)) return false;
  if (!IsGameTag(out)) return o.reader().Fail(o.path().Key(key), "unknown tag " + Quoted(out));
  return true;
}

bool ReadLayer(ContentObject& o, std::string& name, int& index) {
  if (!o.Opt("layer", name)) return false;
  // The index is looked up even when the file gives no layer, so it follows from the name and not
  // from the number the struct started with. A default layer name must therefore be in
  // kGameLayers.
  index = GameLayerIndex(name);
  if (index < 0) return o.reader().Fail(o.path().Key("layer"), "unknown layer " + Quoted(name));
  return true;
}

// Colour from "color", else from the named "material", else grey.
bool ReadLook(ContentObject& o, const MapData& map, std::string& material, Color& color) {
  // Later sources overwrite earlier ones: grey first, then the material's colour, then the
  // object's own. An object with a red material and a blue "color" ends up blue but keeps the
  // material name, which still leads to the gloss.
  color = {0.6f, 0.6f, 0.6f, 1};
  if (!o.Opt("material", material)) return false;
  if (!material.empty()) {
    // This finds only materials already stored in the map, so ReadMaterials has to run before any
    // section that calls ReadLook.
    const auto it = map.materials.find(material);
    if (it == map.materials.end()) return o.reader().Fail(o.path().Key("material"), "unknown material " + Quoted(material));
    color = it->second.color;
  }
  return o.Opt("color", color);
}

// --- sections -----------------------------------------------------------------------------

bool ReadShares(ContentObject& top, MapData& map) {
  const Json* j = top.Get("shares", true);
  if (!j) return false;
  ContentObject o(top.reader(), *j, top.path().Key("shares"));
  // The three shares have to be given even though MapData has defaults for them. The single
  // results are dropped because Finish returns the outcome for the whole section.
  o.Req("TrapsDivision", map.TrapsDivision);
  o.Req("EnemyDivision", map.EnemyDivision);
  o.Req("BagsDivision", map.BagsDivision);
  return o.Finish();
}

bool ReadLighting(ContentObject& top, MapData& map) {
  const Json* j = top.Get("lighting", false);
  // A missing section is no error: the defaults in MapLighting stay, and the result only passes on
  // whether top is still good. The other optional sections follow the same pattern.
  if (!j) return top.ok();
  ContentObject o(top.reader(), *j, top.path().Key("lighting"));
  MapLighting& l = map.lighting;
  o.Opt("ambient", l.ambient);
  if (const Json* sky = o.Get("sky", false)) {
    ContentObject s(o.reader(), *sky, o.path().Key("sky"));
    s.Req("material", l.skyMaterial);
    if (const Json* colors = s.Get("colors", true)) {
      const ContentPath cp = s.path().Key("colors");
      // The loop below uses the keys as property names, so anything but an object is refused
      // first. The names are free, apart from the one that must be present.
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
    ContentObject f(o.reader(), *fog, o.path().Key("fog"));
    f.Opt("enabled", l.fog);
    // The mode is optional, and so is "enabled": a fog block that gives only distances sets them
    // but leaves fog off, as MapLighting starts with fog false.
    f.Enum<FogMode>("mode", false,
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

bool ReadAmbience(ContentObject& top, MapData& map) {
  const Json* j = top.Get("ambience", false);
  if (!j) return top.ok();
  ContentObject o(top.reader(), *j, top.path().Key("ambience"));
  o.Req("clip", map.ambience.clip);
  o.Opt("volume", map.ambience.volume);
  // The range is tested only while o is good, so a clip or volume that could not be read does not
  // also raise a range error. Both ends, 0 and 1, are accepted.
  if (o.ok() && (map.ambience.volume < 0 || map.ambience.volume > 1))
    return o.reader().Fail(o.path().Key("volume"), "volume is 0 to 1");
  return o.Finish();
}

bool ReadNavigation(ContentObject& top, MapData& map) {
  const Json* j = top.Get("navigation", false);
  if (!j) return top.ok();
  ContentObject o(top.reader(), *j, top.path().Key("navigation"));
  MapNavigation& n = map.navigation;
  // These fields are optionals, so a key that is left out stays unset, which differs from a given
  // 0 and lets the bake use its own default.
  o.Opt("agentRadius", n.agentRadius);
  o.Opt("agentHeight", n.agentHeight);
  o.Opt("agentMaxClimb", n.agentMaxClimb);
  o.Opt("agentMaxSlope", n.agentMaxSlope);
  o.Opt("cellSize", n.cellSize);
  o.Opt("cellHeight", n.cellHeight);
  return o.Finish();
}

bool ReadMaterials(ContentObject& top, MapData& map) {
  const Json* j = top.Get("materials", false);
  if (!j) return top.ok();
  const ContentPath p = top.path().Key("materials");
  if (!j->is_object()) return top.reader().Fail(p, std::string("expected an object, found ") + JsonKindName(*j));
  for (auto it = j->begin(); it != j->end(); ++it) {
    ContentObject o(top.reader(), it.value(), p.Key(it.key()));
    MapMaterial m;
    o.Req("color", m.color);
    o.Opt("gloss", m.gloss, Range<double>{0, 1});
    // Each material is finished before it is stored, and the first bad one ends the loop, so no
    // entry with a half-read look gets into the map for ReadLook to find.
    if (!o.Finish()) return false;
    map.materials[it.key()] = m;
  }
  return true;
}

// Values are read over what the caller already put in b, which is how ReadMap gives geometry its
// own default tag and layer. Only center and size are required.
void ReadBox(ContentObject& o, const MapData& map, MapBox& b) {
  o.Opt("name", b.name);
  o.Req("center", b.center);
  ReadPositiveSize(o, "size", b.size, true);
  o.Opt("rotation", b.rotation);
  ReadTag(o, "tag", b.tag);
  ReadLayer(o, b.layer, b.layerIndex);
  ReadLook(o, map, b.material, b.color);
  // There is no word for an unbreakable box; leaving the key out keeps Breakable::None.
  o.Enum<Breakable>("breakable", false, {{"wall", Breakable::Wall}, {"glass", Breakable::Glass}}, b.breakable);
  o.Finish();
}

// The start node comes back as its id, not as an index, because only ReadMap holds the finished
// node list needed to look it up and to check the distance.
void ReadHostile(ContentObject& o, MapHostile& h, std::string& startNode) {
  if (o.Req("template", h.templateName) && !IsHostileTemplate(h.templateName))
    o.reader().Fail(o.path().Key("template"), "unknown hostile template " + Quoted(h.templateName));
  o.Req("position", h.position);
  ReadRotation(o, h.rotation);
  o.Enum<TimeOfDay>("time", false, {{"any", TimeOfDay::Any}, {"day", TimeOfDay::Day}, {"night", TimeOfDay::Night}},
                      h.time);
  if (const Json* flags = o.Get("flags", false)) {
    ContentObject f(o.reader(), *flags, o.path().Key("flags"));
    HostileFlags& hf = h.flags;
    // Each flag is an optional bool: false in the file overrides the template with false, while a
    // missing key leaves the template's own value in force.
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

void ReadTrap(ContentObject& o, MapTrap& t) {
  o.Enum<TrapKind>("kind", true,
                     {{"WireTrap", TrapKind::WireTrap}, {"Mine", TrapKind::Mine}, {"BarbedWire", TrapKind::BarbedWire}},
                     t.kind);
  o.Req("position", t.position);
  ReadRotation(o, t.rotation);
  // The kind decides which keys are read next, so it has to be read first. Mines count as
  // tripwires here: they too must give an anchor, and "size" is read for barbed wire alone, where
  // it may be left out.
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

void ReadDoor(ContentObject& o, const MapData& map, MapDoor& d) {
  o.Opt("name", d.name);
  if (o.Req("kind", d.kind) && !IsKindOf(kDoorKinds, d.kind))
    o.reader().Fail(o.path().Key("kind"), "unknown door kind " + Quoted(d.kind));
  o.Req("hinge", d.hinge);
  ReadPositiveSize(o, "size", d.size, true);
  o.Opt("yaw", d.yaw);
  o.Opt("swing", d.swing);
  // Negative angles swing the leaf the other way, and both limits are allowed. The o.ok() guard
  // keeps a failed read from being followed by a second complaint about the range.
  if (o.ok() && (d.swing < -180 || d.swing > 180)) o.reader().Fail(o.path().Key("swing"), "swing is -180 to 180 degrees");
  ReadTag(o, "tag", d.tag);
  ReadLayer(o, d.layer, d.layerIndex);
  ReadLook(o, map, d.material, d.color);
  o.Finish();
}

void ReadProp(ContentObject& o, const MapData& map, MapProp& p) {
  o.Opt("name", p.name);
  if (o.Req("kind", p.kind) && !IsKindOf(kPropKinds, p.kind))
    o.reader().Fail(o.path().Key("kind"), "unknown prop kind " + Quoted(p.kind));
  o.Req("position", p.position);
  ReadRotation(o, p.rotation);
  ReadPositiveSize(o, "size", p.size, false);
  o.Opt("mass", p.mass);
  // A prop without the key keeps the default mass of 5 and passes; a given 0 fails.
  if (o.ok() && p.mass <= 0) o.reader().Fail(o.path().Key("mass"), "mass must be above 0");
  ReadTag(o, "tag", p.tag);
  ReadLayer(o, p.layer, p.layerIndex);
  ReadLook(o, map, p.material, p.color);
  if (const Json* flags = o.Get("flags", false)) {
    ContentObject f(o.reader(), *flags, o.path().Key("flags"));
    f.Opt("NoInfluence", p.flags.NoInfluence);
    f.Opt("DestroyOnceActive", p.flags.DestroyOnceActive);
    f.Opt("NotKinematicWhenActive", p.flags.NotKinematicWhenActive);
    f.Finish();
  }
  o.Finish();
}

void ReadTrigger(ContentObject& o, MapTrigger& t) {
  o.Req("name", t.name);
  o.Enum<TriggerKind>("kind", false,
                        {{"DetectObstruction", TriggerKind::DetectObstruction},
                         {"DetectPlayerEvent", TriggerKind::DetectPlayerEvent}},
                        t.kind);
  o.Req("center", t.center);
  ReadPositiveSize(o, "size", t.size, true);
  o.Opt("rotation", t.rotation);
  // An empty single tag means none was given and is let through. Entries of the list below get no
  // such exception: each must be a known tag, and the error names the position of the one that is
  // not.
  if (o.Opt("ObjectTagName", t.ObjectTagName) && !t.ObjectTagName.empty() && !IsGameTag(t.ObjectTagName))
    o.reader().Fail(o.path().Key("ObjectTagName"), "unknown tag " + Quoted(t.ObjectTagName));
  if (o.Opt("ObjectTagNames", t.ObjectTagNames)) {
    for (std::size_t i = 0; i < t.ObjectTagNames.size(); ++i)
      if (!IsGameTag(t.ObjectTagNames[i]))
        o.reader().Fail(o.path().Key("ObjectTagNames").At(i), "unknown tag " + Quoted(t.ObjectTagNames[i]));
  }
  o.Opt("CheckPV", t.CheckPV);
  o.Opt("detectObjectsUpdate", t.detectObjectsUpdate);
  o.Opt("detectObjectsUpdateSlow", t.detectObjectsUpdateSlow);
  o.Finish();
}

void ReadLight(ContentObject& o, MapLight& l) {
  o.Opt("name", l.name);
  o.Enum<LightType>("type", true,
                      {{"directional", LightType::Directional}, {"point", LightType::Point}, {"spot", LightType::Spot}},
                      l.type);
  o.Enum<LightGroup>("group", false,
                       {{"morning", LightGroup::Morning}, {"night", LightGroup::Night}, {"always", LightGroup::Always}},
                       l.group);
  o.Opt("position", l.position);
  o.Opt("rotation", l.rotation);
  o.Opt("color", l.color);
  o.Opt("intensity", l.intensity);
  o.Opt("range", l.range);
  o.Opt("spotAngle", l.spotAngle);
  o.Opt("shadows", l.shadows);
  // Range is checked for every light type, directional ones included; the default of 10 lets those
  // that leave it out pass. An intensity of 0 is allowed, a range of 0 is not.
  if (o.ok() && (l.intensity < 0 || l.range <= 0)) o.reader().Fail(o.path(), "intensity must be 0 or more, range above 0");
  o.Finish();
}

// Node ids are looked up after all nodes are read, so links may point forward.
struct NodeRefs {
  // Ids as written in the file, kept until ReadMap turns them into indexes.
  std::vector<std::string> links;
  std::vector<std::string> exclude;
  // Whether the key was present at all, which the list alone can't tell: an empty "nodesCanGoTo"
  // still counts as given links and sets HasPath, while a missing one leaves the node to search
  // for itself.
  bool hasLinks = false;
};

void ReadNode(ContentObject& o, MapPatrolNode& n, NodeRefs& refs) {
  o.Req("id", n.id);
  o.Req("position", n.position);
  refs.hasLinks = o.Has("nodesCanGoTo");
  o.Opt("nodesCanGoTo", refs.links);
  o.Opt("excludeNodes", refs.exclude);
  o.Opt("CannotBeOccupied", n.CannotBeOccupied);
  o.Finish();
}

// Appends one index per id, in file order and with repeats kept. It stops at the first unknown id,
// leaving the earlier indexes in out; that does no harm, as a failed map is dropped by ParseMap.
bool ResolveNodeIds(ContentReader& r, const MapData& map, const ContentPath& p, const std::vector<std::string>& ids,
                    std::vector<int>& out) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int index = map.FindNode(ids[i]);
    if (index < 0) return r.Fail(p.At(i), "unknown patrol node " + Quoted(ids[i]));
    out.push_back(index);
  }
  return true;
}

// A hostile finds its first node among those within this distance of its position.
constexpr float kStartNodeReach = 2.0f;

void ReadMap(ContentReader& r, const Json& root, MapData& map) {
  ContentObject top(r, root, ContentPath{});
  int format = 0;
  // The comparison runs only if the number was read, so a missing "format" is not reported as
  // format 0 as well. Reading goes on after a mismatch, but the recorded failure still makes the
  // whole load fail.
  if (top.Req("format", format) && format != kMapFormat)
    r.Fail(ContentPath{}.Key("format"), "format " + std::to_string(format) + " is not readable by this build (it reads " +
                                     std::to_string(kMapFormat) + ")");
  if (top.Req("scene", map.scene) && map.scene.empty()) r.Fail(ContentPath{}.Key("scene"), "the scene name is empty");
  if (top.Req("levelindex", map.levelindex) && (map.levelindex < 0 || map.levelindex > 7))
    r.Fail(ContentPath{}.Key("levelindex"), "map index " + std::to_string(map.levelindex) + " is outside 0..7");
  if (top.Req("name", map.name) && map.name.empty()) r.Fail(ContentPath{}.Key("name"), "the display name is empty");
  ReadShares(top, map);
  // Materials have to be in the map before geometry, doors and props are read, since ReadLook
  // refuses names it can't find there.
  ReadMaterials(top, map);
  ReadLighting(top, map);
  ReadAmbience(top, map);
  ReadNavigation(top, map);

  top.EachOf("geometry", true, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapBox b;
    b.tag = "Wall";  // static geometry is solid environment unless it says otherwise
    b.layer = "Wall";
    b.layerIndex = GameLayerIndex(b.layer);
    ReadBox(o, map, b);
    map.boxes.push_back(std::move(b));
  });
  top.EachOf("spawns", true, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapSpawn s;
    o.Req("position", s.position);
    ReadRotation(o, s.rotation);
    o.Finish();
    map.spawns.push_back(s);
  });

  // Runs parallel to map.nodes: entry i holds the unresolved ids of node i, so the two vectors
  // must grow together in the callback below.
  std::vector<NodeRefs> nodeRefs;
  top.EachOf("patrolNodes", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapPatrolNode n;
    NodeRefs refs;
    ReadNode(o, n, refs);
    // The lookup comes before the push, or the node would find itself and every id would look like
    // a duplicate. Ids have to be unique because FindNode returns the first match.
    if (!r.failed() && map.FindNode(n.id) >= 0) r.Fail(p.Key("id"), "patrol node " + Quoted(n.id) + " is defined twice");
    map.nodes.push_back(std::move(n));
    nodeRefs.push_back(std::move(refs));
  });
  const ContentPath nodesPath = ContentPath{}.Key("patrolNodes");
  // A second pass, so that node 0 may link to node 5. It stops once anything has failed, because
  // ids may then be missing for reasons already reported.
  for (std::size_t i = 0; i < map.nodes.size() && !r.failed(); ++i) {
    MapPatrolNode& n = map.nodes[i];
    n.HasPath = nodeRefs[i].hasLinks;
    ResolveNodeIds(r, map, nodesPath.At(i).Key("nodesCanGoTo"), nodeRefs[i].links, n.nodesCanGoTo);
    ResolveNodeIds(r, map, nodesPath.At(i).Key("excludeNodes"), nodeRefs[i].exclude, n.excludeNodes);
  }
  top.EachOf("nodeGroups", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapNodeGroup g;
    std::vector<std::string> ids;
    o.Req("name", g.name);
    o.Req("nodes", ids);
    if (!o.Finish()) return;
    if (!ResolveNodeIds(r, map, p.Key("nodes"), ids, g.nodes)) return;
    // The index this group will have once it is pushed at the end of the callback. It is stable
    // because nothing else adds groups in between.
    const int groupIndex = static_cast<int>(map.nodeGroups.size());
    for (std::size_t k = 0; k < g.nodes.size(); ++k) {
      MapPatrolNode& n = map.nodes[static_cast<std::size_t>(g.nodes[k])];
      // A node belongs to one group at most. Listing it twice within the same group passes, since
      // its group then already equals groupIndex. A different group was pushed earlier, so its
      // name can be looked up for the message.
      if (n.group >= 0 && n.group != groupIndex) {
        r.Fail(p.Key("nodes").At(k), "patrol node " + Quoted(n.id) + " is already in group " +
                                         Quoted(map.nodeGroups[static_cast<std::size_t>(n.group)].name));
        return;
      }
      n.group = groupIndex;
    }
    map.nodeGroups.push_back(std::move(g));
  });

  top.EachOf("hostiles", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapHostile h;
    std::string startNode;
    ReadHostile(o, h, startNode);
    // The id is resolved only while nothing has failed, because the position used for the distance
    // might otherwise not have been read.
    if (!r.failed() && !startNode.empty()) {
      h.startNode = map.FindNode(startNode);
      if (h.startNode < 0) {
        r.Fail(p.Key("startNode"), "unknown patrol node " + Quoted(startNode));
      } else {
        // The distance is measured in three dimensions from the feet to the node, so height uses
        // up part of the reach. With the node 1.25 above the hostile, sqrt(4 - 1.5625) leaves
        // about 1.56 m sideways. Exactly 2 m passes.
        const float d = Distance(map.nodes[static_cast<std::size_t>(h.startNode)].position, h.position);
        if (d > kStartNodeReach) {
          std::ostringstream msg;
          // Three significant digits: a distance of 2.3456 is shown as 2.35.
          msg.precision(3);
          msg << "patrol node " << Quoted(startNode) << " is " << d << " m away; a hostile finds its node within "
              << kStartNodeReach << " m";
          r.Fail(p.Key("startNode"), msg.str());
        }
      }
    }
    map.hostiles.push_back(std::move(h));
  });
  top.EachOf("bags", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapBag b;
    o.Req("position", b.position);
    ReadRotation(o, b.rotation);
    o.Finish();
    map.bags.push_back(b);
  });
  top.EachOf("cameras", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapCamera c;
    o.Req("position", c.position);
    ReadRotation(o, c.rotation);
    o.Finish();
    map.cameras.push_back(c);
  });
  top.EachOf("decoys", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapDecoy d;
    o.Req("position", d.position);
    ReadRotation(o, d.rotation);
    o.Finish();
    map.decoys.push_back(d);
  });
  top.EachOf("traps", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapTrap t;
    ReadTrap(o, t);
    map.traps.push_back(t);
  });
  top.EachOf("doors", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapDoor d;
    ReadDoor(o, map, d);
    map.doors.push_back(std::move(d));
  });
  top.EachOf("props", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapProp pr;
    ReadProp(o, map, pr);
    map.props.push_back(std::move(pr));
  });
  top.EachOf("triggers", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapTrigger t;
    ReadTrigger(o, t);
    // As with nodes, the test comes before the push so that a trigger can't match itself. Map
    // events find triggers by name, and FindTrigger would never return a second one of the same
    // name.
    if (!r.failed() && map.FindTrigger(t.name) >= 0)
      r.Fail(p.Key("name"), "trigger " + Quoted(t.name) + " is defined twice");
    map.triggers.push_back(std::move(t));
  });
  top.EachOf("lights", false, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    MapLight l;
    ReadLight(o, l);
    map.lights.push_back(std::move(l));
  });
  top.Finish();
}

}  // namespace

// ReadMap returns nothing, so the status carries every failure it recorded in the reader. The file
// name goes into the map before reading and is also given to the reader.
MapStatus ParseMap(std::string_view text, std::string_view fileName, MapData& out) {
  MapData map;
  map.file = std::string(fileName);
  const LoadStatus status =
      ReadContentFromText(text, fileName, [&](ContentReader& r, const Json& root) { ReadMap(r, root, map); });
  // Only a complete map replaces the caller's; after a failure out is exactly as it was.
  if (status) out = std::move(map);
  return status;
}

MapStatus LoadMapFile(const std::filesystem::path& path, MapData& out) {
  const auto text = ReadTextFile(path);
  // A file that can't be read is marked Unreadable, which lets a caller tell it apart from a file
  // that was read but has bad content. Here too out stays untouched.
  if (!text) return LoadStatus::Fail(path.string() + ": cannot open the map file", LoadProblem::Unreadable);
  return ParseMap(*text, path.string(), out);
}

}  // namespace stackup
