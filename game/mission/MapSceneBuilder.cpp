/*
 * Turns a MapData record into live objects in a World. BuildMapScene settles which furniture table
 * to use and runs a Builder, whose Build method makes the pieces of the map in a fixed order. On
 * the way the steps fill shared lists of spawns, removal markers and network views. The holder
 * step copies the spawns and markers into the LevelHolder, so it has to follow the steps that fill
 * them. View ids are assigned once the view list is complete, and navigation is baked last, from
 * the map data rather than from the objects made.
 */
#include "game/mission/MapSceneBuilder.h"

#include <string>
#include <vector>

#include "content/src/GameLayers.h"
#include "content/src/HostileTemplates.h"
#include "content/src/MapData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "content/src/MapCatalog.h"
#include "game/equipment/BagIntel.h"
#include "game/equipment/Curtain.h"
#include "game/equipment/FanRotation.h"
#include "game/equipment/Furniture.h"
#include "game/equipment/FurnitureTable.h"
#include "game/equipment/PickUpColliders.h"
#include "game/equipment/Props.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/HostileTemplates.h"
#include "game/ai/NodeMovement.h"
#include "game/ai/NodeMovementGroup.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/MapLook.h"
#include "game/mission/NetViewDestroy.h"
#include "game/mission/NetViewObjectManager.h"
#include "game/shared/AudioManager.h"
#include "game/shared/DetectObstruction.h"
#include "game/shared/DetectPlayerEvent.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

// The look of a piece that names no material; its own colour is then ignored, because such pieces
// share one "grey" material.
const Color kGrey{0.6f, 0.6f, 0.6f, 1.0f};

int Layer(const char* name) { return GameLayerIndex(name); }

// The placement's own capability flags win over the template's.
void ApplyFlags(const HostileFlags& f, EnemyAI& ai) {
  // An empty optional leaves the template's value alone, so a placement can force a flag on, force
  // it off, or say nothing about it.
  auto set = [](const std::optional<bool>& flag, bool& field) {
    if (flag) field = *flag;
  };
  set(f.Can_Run, ai.Can_Run);
  set(f.CanChase, ai.CanChase);
  set(f.Can_Patrol, ai.Can_Patrol);
  set(f.CanTakeCover, ai.CanTakeCover);
  set(f.CanTakeCoverLeft, ai.CanTakeCoverLeft);
  set(f.CanTakeCoverRight, ai.CanTakeCoverRight);
  set(f.IsHiding, ai.IsHiding);
  set(f.IsHidingStand, ai.IsHidingStand);
}

// One map's objects as they are made, in load order.
class Builder {
 public:
  // The world, map and furniture table are held by reference and must outlive the builder. A
  // builder serves for one Build, since its lists and counts only grow and a second run would
  // register the first run's objects again.
  Builder(World& world, const MapData& map, bool night, const FurnitureTable& furniture)
      : world_(world), map_(map), night_(night), furniture_(furniture) {}

  MapBuildResult Build();

 private:
  GameObject& Make(std::string name, const Vec3& position, const Vec3& euler, Transform* parent) {
    GameObject& o = world_.CreateObject(std::move(name), parent);
    o.transform().SetPositionAndRotation(position, Quat::Euler(euler));
    return o;
  }
  GameObject& Group(const char* name) { return world_.CreateObject(name); }
  // Gloss comes from the map's material table and is 0 for a name the table lacks. Because
  // materials are cached by name, the colour passed here counts only the first time that name is
  // used in this map.
  std::shared_ptr<Material> Look(const std::string& material, const Color& color) {
    if (material.empty()) return materials_.Get("grey", kGrey);
    const auto it = map_.materials.find(material);
    return materials_.Get(material, color, it == map_.materials.end() ? 0.0f : it->second.gloss);
  }
  // The collider and the renderer both take the full box size around the object's origin, so what
  // is seen and what blocks coincide.
  void Solid(GameObject& o, const MapBox& box) {
    o.SetTag(box.tag);
    o.SetLayer(box.layerIndex);
    o.AddComponent<BoxCollider>(Vec3{}, box.size);
    AddMapRenderer(o, box.size, Look(box.material, box.color));
  }
  // Called after an object's components are in place, because a view added later would be left out
  // of the list that receives ids.
  void Views(GameObject& o) {
    for (net::NetworkView* v : o.GetComponentsInChildren<net::NetworkView>(true)) views_.push_back(v);
  }

  // A tap-to-open piece: `root` holds the behaviour; the part named by the class's animator
  // field moves (its animator plays the class's graph) and carries the look and collider.
  GameObject* FurniturePiece(GameObject& root, const std::string& kind, const Vec3& partOffset, const Vec3& size,
                             const std::string& tag, int layer, const std::string& material, const Color& color,
                             GameObject** part);
  Animator& AddAnimator(GameObject& o, std::string_view graph);

  void Boxes();
  void Spawns();
  void Nodes();
  void Hostiles();
  void Bags();
  void CamerasAndDecoys();
  void Traps();
  void Doors();
  void Props();
  void Triggers();
  void HolderAndRegistry();

  World& world_;
  const MapData& map_;
  bool night_;
  const FurnitureTable& furniture_;
  MapMaterials materials_;
  std::vector<net::NetworkView*> views_;  // scene views in load order
  std::vector<Ref<GameObject>> spawns_;
  std::vector<Ref<NetViewDestroy>> enemies_, bags_, traps_;
  MapBuildResult result_;
};

void Builder::Boxes() {
  Transform* parent = &Group("Geometry").transform();
  for (const MapBox& box : map_.boxes) {
    GameObject& o = Make(box.name.empty() ? "Box" : box.name, box.center, box.rotation, parent);
    Solid(o, box);
  }
}

void Builder::Spawns() {
  Transform* parent = &Group("Spawns").transform();
  int n = 0;
  for (const MapSpawn& s : map_.spawns) spawns_.push_back(&Make("Spawn" + std::to_string(n++), s.position, s.rotation, parent));
}

// Works in three passes: group objects first, then the nodes under them, then the links between
// nodes. The order of `groups` and `nodes` mirrors the map's lists, which is what lets the map
// refer to both by index.
void Builder::Nodes() {
  GameObject& all = Group("PatrolNodes");
  // A group's nodes hang under it, so the group links them when it wakes (before they do).
  std::vector<Transform*> groups;
  for (const MapNodeGroup& g : map_.nodeGroups) {
    GameObject& o = world_.CreateObject("NodeGroup " + g.name, &all.transform());
    o.AddComponent<NodeMovementGroup>();
    groups.push_back(&o.transform());
  }
  std::vector<NodeMovement*> nodes;
  for (const MapPatrolNode& node : map_.nodes) {
    // A negative group means the node stands alone and hangs directly under PatrolNodes. Any other
    // value is used as an index without a check, so it must be below the number of groups.
    Transform* parent = node.group >= 0 ? groups[static_cast<std::size_t>(node.group)] : &all.transform();
    GameObject& o = Make("PatrolNode " + node.id, node.position, {}, parent);
    o.SetLayer(Layer("NodeMovement"));
    o.AddComponent<SphereCollider>(Vec3{}, 0.3f);
    NodeMovement& n = o.AddComponent<NodeMovement>();
    n.CannotBeOccupied = node.CannotBeOccupied;
    // Belonging to a group counts as having a path, even when the map does not set the flag on the
    // node itself.
    n.HasPath = node.HasPath || node.group >= 0;
    // The mask has one bit per layer: if Wall were layer 3 and Glass layer 5, it would be 8 + 32 =
    // 40.
    n.layer = (1u << Layer("Wall")) | (1u << Layer("Glass"));
    nodes.push_back(&n);
  }
  // Links wait until every node exists, since a node may point to one listed after it: node 0 can
  // name node 5. The indexes are not range-checked, so the map data has to be consistent.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (int k : map_.nodes[i].nodesCanGoTo) nodes[i]->nodesCanGoTo.push_back(nodes[static_cast<std::size_t>(k)]);
    for (int k : map_.nodes[i].excludeNodes) nodes[i]->excludeNodes.push_back(nodes[static_cast<std::size_t>(k)]);
  }
}

void Builder::Hostiles() {
  Transform* parent = &Group("Enemies").transform();
  for (const MapHostile& h : map_.hostiles) {
    // Hostiles that are not present at this time of day are never created, so they appear neither
    // in the holder's enemy list nor in the hostile count.
    if (!h.PresentAt(night_)) continue;
    const std::string path = std::string(kHostileResourcePrefix) + h.templateName;
    GameObject* o = nullptr;
    if (world_.templates().Has(path)) {
      o = world_.templates().Instantiate(path, h.position, Quat::Euler(h.rotation), parent);
    } else {
      // A World without the hostile templates (map tools and tests that build a scene
      // alone): an object of the template's name with the parts the mission flow needs
      // (state record, removal marker, network view, body). Games register the real ones.
      o = &Make(h.templateName, h.position, h.rotation, parent);
      o->SetTag("enemy");
      o->SetLayer(Layer("EnemyMainCol"));
      o->AddComponent<EnemyAI>();
      o->AddComponent<net::NetworkView>();
      // A height of 1.8 centred at 0.9 puts the bottom of the capsule at the object's origin, so
      // the placement's position is where the feet stand.
      o->AddComponent<CapsuleCollider>(Vec3{0, 0.9f, 0}, 0.3f, 1.8f);
    }
    // A template that yields no object is skipped before anything is recorded, which keeps the
    // enemy list free of empty entries and the count equal to its length.
    if (!o) continue;
    // The flags are applied after instantiation because they override values that the template has
    // just set.
    if (EnemyAI* ai = o->GetComponent<EnemyAI>()) ApplyFlags(h.flags, *ai);
    // A template may bring its own removal marker; one is added only when it is missing, so the
    // holder's list gets exactly one marker per hostile.
    NetViewDestroy* marker = o->GetComponent<NetViewDestroy>();
    if (!marker) marker = &o->AddComponent<NetViewDestroy>();
    enemies_.push_back(marker);
    Views(*o);
    ++result_.hostiles;
  }
}

void Builder::Bags() {
  Transform* parent = &Group("IntelBags").transform();
  for (const MapBag& b : map_.bags) {
    GameObject& o = Make("IntelBag", b.position, b.rotation, parent);
    o.SetLayer(Layer("Trigger"));
    // The trigger is 0.4 high and centred at 0.2, so it rises from the bag's origin instead of
    // sinking half its height below it.
    BoxCollider& c = o.AddComponent<BoxCollider>(Vec3{0, 0.2f, 0}, Vec3{0.6f, 0.4f, 0.4f});
    c.SetIsTrigger(true);
    DetectObstruction& detect = o.AddComponent<DetectObstruction>();
    detect.ObjectTagName = "Player";
    BagIntel& bag = o.AddComponent<BagIntel>();
    // The detector is added before the bag behaviour so that it can be wired in here; it looks for
    // objects tagged "Player".
    bag.PlayerDetect = &detect;
    bag.pv = &o.AddComponent<net::NetworkView>();
    bags_.push_back(&o.AddComponent<NetViewDestroy>());
    Views(o);
  }
}

void Builder::CamerasAndDecoys() {
  // Without the hostile templates (a scene built alone) there is nothing to place: neither
  // takes part in the mission's counts.
  const auto place = [&](std::string_view templateName, const Vec3& at, const Vec3& rotation, Transform* parent) {
    const std::string path(templateName);
    if (!world_.templates().Has(path)) return;
    // The views join the list, but nothing is handed to the level holder, unlike with hostiles,
    // bags and traps.
    if (GameObject* o = world_.templates().Instantiate(path, at, Quat::Euler(rotation), parent)) Views(*o);
  };
  Transform* cameras = &Group("SecurityCameras").transform();
  for (const MapCamera& c : map_.cameras) place(kEnemyCamTemplate, c.position, c.rotation, cameras);
  Transform* decoys = &Group("Decoys").transform();
  for (const MapDecoy& d : map_.decoys) place(kEnemyDecoyTemplate, d.position, d.rotation, decoys);
}

// Barbed wire becomes a trigger volume of the size given in the map, while mines and wire traps
// get a small solid box of fixed size and the "Mine" tag. All kinds get a removal marker for the
// holder's trap list, and none adds a network view here.
void Builder::Traps() {
  Transform* parent = &Group("Traps").transform();
  for (const MapTrap& t : map_.traps) {
    const char* name = t.kind == TrapKind::Mine ? "Mine" : (t.kind == TrapKind::BarbedWire ? "BarbedWire" : "WireTrap");
    GameObject& o = Make(name, t.position, t.rotation, parent);
    o.SetLayer(Layer("Gadget"));
    if (t.kind == TrapKind::BarbedWire) {
      // Lifting the centre by half the height stands the volume on its origin: a height of 1 gives
      // a centre at 0.5 and a span from 0 to 1.
      BoxCollider& c = o.AddComponent<BoxCollider>(Vec3{0, t.size.y * 0.5f, 0}, t.size);
      c.SetIsTrigger(true);
    } else {
      o.SetTag("Mine");
      o.AddComponent<BoxCollider>(Vec3{0, 0.1f, 0}, Vec3{0.3f, 0.2f, 0.3f});
    }
    traps_.push_back(&o.AddComponent<NetViewDestroy>());
  }
}

// Without an animator system the controller stays null, but the Animator is still added, so
// callers can rely on the returned reference.
Animator& Builder::AddAnimator(GameObject& o, std::string_view graph) {
  std::shared_ptr<const AnimatorController> controller;
  if (AnimatorSystem* anims = world_.Get<AnimatorSystem>()) controller = anims->Controller(graph);
  return o.AddComponent<Animator>(std::move(controller));
}

// The root keeps the behaviour, a child carries the animation, and the body with collider and look
// is that child or a leaf below it. Returns the body, or nullptr for a kind the table lacks. The
// lookup comes before anything is created, so after a nullptr the caller can put its own fallback
// on an untouched root.
GameObject* Builder::FurniturePiece(GameObject& root, const std::string& kind, const Vec3& partOffset, const Vec3& size,
                                    const std::string& tag, int layer, const std::string& material, const Color& color,
                                    GameObject** part) {
  const FurnitureClass* row = furniture_.Find(kind);
  if (!row) return nullptr;
  // The child is named after the class's animator field, taken from the table row.
  GameObject& moving = world_.CreateObject(row->animatorField, &root.transform());
  Furniture& piece = root.AddComponent<Furniture>();
  piece.ApplyClass(*row);
  piece.findLocalPlayer = true;
  piece.animator = &AddAnimator(moving, row->graph);
  // With an offset the body becomes a child of the moving part, so turning the part swings the
  // body around the part's origin, as a door turns on its hinge. With a zero offset the moving
  // part is itself the body and no extra object is made.
  GameObject& body = partOffset == Vec3{} ? moving : world_.CreateObject("Leaf", &moving.transform());
  body.transform().SetLocalPosition(partOffset);
  body.SetTag(tag);
  body.SetLayer(layer);
  body.AddComponent<BoxCollider>(Vec3{}, size);
  AddMapRenderer(body, size, Look(material, color));
  // This hands back the animated part, not the body, because a caller that wants to change clips
  // needs the object holding the Animator.
  if (part) *part = &moving;
  return &body;
}

void Builder::Doors() {
  Transform* parent = &Group("Doors").transform();
  for (const MapDoor& d : map_.doors) {
    GameObject& o = Make(d.name.empty() ? d.kind : d.name, d.hinge, {0, d.yaw, 0}, parent);
    GameObject* hinge = nullptr;
    // The door object sits at the hinge, so the leaf is shifted by half its width and height: a
    // leaf 0.9 wide and 2 high is centred at (0.45, 1, 0) and its edge meets the hinge.
    const Vec3 leafCentre{d.size.x * 0.5f, d.size.y * 0.5f, 0};
    if (!FurniturePiece(o, d.kind, leafCentre, d.size, d.tag, d.layerIndex, d.material, d.color, &hinge)) {
      // A class missing from the table: the leaf stays shut as a static box.
      const MapBox leaf = d.ClosedLeaf();
      // The static leaf ends this door's setup: it gets no animation clips and no kick collider,
      // since both follow the `continue`.
      GameObject& fixed = Make("Leaf", leaf.center, leaf.rotation, &o.transform());
      Solid(fixed, leaf);
      continue;
    }
    // The graph's clips swing 90 degrees; other swings play the clips named after them.
    if (d.swing != 90.0f)
      if (Animator* a = hinge->GetComponent<Animator>()) {
        // The clip name uses whole degrees, with any fraction cut off: a swing of 120 plays
        // "DoorOpen120" and "DoorClose120". Clips with those names must exist for each swing that
        // a map uses.
        const std::string swing = std::to_string(static_cast<int>(d.swing));
        a->SetClipOverride("DoorOpen90", "DoorOpen" + swing);
        a->SetClipOverride("DoorClose90", "DoorClose" + swing);
      }
    o.AddComponent<PickUpColliders>().KickCollider = true;
  }
}

// The kinds "Props", "FanRotation" and "Curtain" are built here and leave the loop early. Any
// other kind is tried as furniture, and one that the table does not know ends as a plain static
// box.
void Builder::Props() {
  Transform* parent = &Group("Props").transform();
  for (const MapProp& p : map_.props) {
    GameObject& o = Make(p.name.empty() ? p.kind : p.name, p.position, p.rotation, parent);
    if (p.kind == "Props") {
      o.SetTag(p.tag);
      o.SetLayer(p.layerIndex);
      o.AddComponent<BoxCollider>(Vec3{}, p.size);
      AddMapRenderer(o, p.size, Look(p.material, p.color));
      // The body is made before the Props behaviour, which needs a pointer to it.
      Rigidbody& body = o.AddComponent<Rigidbody>();
      body.SetMass(p.mass);
      stackup::Props& prop = o.AddComponent<stackup::Props>();
      prop.rb = &body;
      prop.NoInfluence = p.flags.NoInfluence;
      prop.DestroyOnceActive = p.flags.DestroyOnceActive;
      prop.NotKinematicWhenActive = p.flags.NotKinematicWhenActive;
      o.AddComponent<PickUpColliders>().KickCollider = true;
      continue;
    }
    // A fan gets a look and its rotation but no collider, so physics queries and moving bodies do
    // not meet it.
    if (p.kind == "FanRotation") {
      AddMapRenderer(o, p.size, Look(p.material, p.color));
      o.AddComponent<FanRotation>();
      continue;
    }
    if (p.kind == "Curtain") {
      // Walked through, not bumped into: a detection volume and a strip that slides aside.
      o.SetLayer(Layer("Trigger"));
      BoxCollider& c = o.AddComponent<BoxCollider>(Vec3{}, p.size);
      c.SetIsTrigger(true);
      DetectObstruction& detect = o.AddComponent<DetectObstruction>();
      detect.ObjectTagName = "Player";
      // The strip is a child of its own so that its animation moves only the visible part, while
      // the trigger volume stays where the map put it.
      GameObject& strip = world_.CreateObject("Strip", &o.transform());
      AddMapRenderer(strip, p.size, Look(p.material, p.color));
      Curtain& curtain = o.AddComponent<Curtain>();
      curtain.detectPlayer = &detect;
      curtain.anim = &AddAnimator(strip, "Curtain");
      continue;
    }
    // The zero offset makes the animated part carry the collider and look itself. No clip changes
    // are needed, so the part is not asked for.
    if (FurniturePiece(o, p.kind, {}, p.size, p.tag, p.layerIndex, p.material, p.color, nullptr)) continue;
    // Reached when the furniture table has no row for the kind: the root itself takes the tag,
    // layer, collider and look.
    o.SetTag(p.tag);
    o.SetLayer(p.layerIndex);
    o.AddComponent<BoxCollider>(Vec3{}, p.size);
    AddMapRenderer(o, p.size, Look(p.material, p.color));
  }
}

void Builder::Triggers() {
  Transform* parent = &Group("Triggers").transform();
  for (const MapTrigger& t : map_.triggers) {
    GameObject& o = Make(t.name, t.center, t.rotation, parent);
    o.SetLayer(Layer("Trigger"));
    BoxCollider& c = o.AddComponent<BoxCollider>(Vec3{}, t.size);
    c.SetIsTrigger(true);
    // An event trigger needs only its volume and its own component; the tag and update settings
    // below belong to the other kind of trigger.
    if (t.kind == TriggerKind::DetectPlayerEvent) {
      o.AddComponent<DetectPlayerEvent>();
      continue;
    }
    DetectObstruction& d = o.AddComponent<DetectObstruction>();
    d.ObjectTagName = t.ObjectTagName;
    d.ObjectTagNames = t.ObjectTagNames;
    d.CheckPV = t.CheckPV;
    d.detectObjectsUpdate = t.detectObjectsUpdate;
    d.detectObjectsUpdateSlow = t.detectObjectsUpdateSlow;
  }
}

// Copies the collected lists, so anything added to `spawns_`, `enemies_`, `bags_` or `traps_`
// after this step would not reach the holder.
void Builder::HolderAndRegistry() {
  GameObject& holderObject = world_.CreateObject(map_.name);
  LevelHolder& holder = holderObject.AddComponent<LevelHolder>();
  holder.levelindex = map_.levelindex;
  holder.spawns = spawns_;
  holder.Enemies = enemies_;
  holder.Bags = bags_;
  holder.Traps = traps_;
  holder.TrapsDivision = map_.TrapsDivision;
  holder.EnemyDivision = map_.EnemyDivision;
  holder.BagsDivision = map_.BagsDivision;

  // The day and night lights hang under one switch each; the rest are always lit.
  GameObject& morning = world_.CreateObject("MorningLight", &holderObject.transform());
  // Each switch is created even when the map has no light for it, so the holder's two light
  // references are set on every map.
  GameObject& night = world_.CreateObject("NightLight", &holderObject.transform());
  GameObject& always = world_.CreateObject("Lights", &holderObject.transform());
  for (const MapLight& l : map_.lights) {
    Transform* under = l.group == LightGroup::Morning ? &morning.transform()
                       : l.group == LightGroup::Night ? &night.transform()
                                                      : &always.transform();
    GameObject& o = Make(l.name.empty() ? "Light" : l.name, l.position, l.rotation, under);
    AddMapLight(o, {l.type, l.color, l.intensity, l.range, l.spotAngle, l.shadows});
  }
  holder.MorningLight = &morning;
  holder.NightLight = &night;

  // The map's ambience; the plane and the ship play theirs under their own names.
  AudioManager& audio = holderObject.AddComponent<AudioManager>();
  // Three looping sounds are registered with the same clip and volume, so whichever of the names
  // is asked for plays this map's own ambience.
  for (const char* sound : {"Ambience", "AmbiencePlane", "AmbienceShip"}) {
    Sound s;
    s.name = sound;
    s.clip = map_.ambience.clip;
    s.volume = map_.ambience.volume;
    s.loop = true;
    audio.sounds.push_back(s);
  }

  GameObject& registryObject = world_.CreateObject("NetViewObjectManager");
  net::NetworkView& view = registryObject.AddComponent<net::NetworkView>();
  NetViewObjectManager& registry = registryObject.AddComponent<NetViewObjectManager>();
  // The registry gets its own view and the holder here, so the holder must already exist. Its view
  // is the last to join the list.
  registry.pv = &view;
  registry.levelHolder = &holder;
  views_.push_back(&view);

  result_.holder = &holder;
  result_.registry = &registry;
}

MapBuildResult Builder::Build() {
  // The layer setup comes before any object is made, since nearly every later step puts its
  // objects on one of those layers.
  ApplyGameLayers(world_.layers());
  const MapLighting& l = map_.lighting;
  ApplyMapSky(world_, {l.ambient, l.skyMaterial, l.skyColors, l.fog, l.fogMode, l.fogDensity,
                       l.fogStart, l.fogEnd});
  Boxes();
  Spawns();
  Nodes();
  Hostiles();
  Bags();
  CamerasAndDecoys();
  Traps();
  Doors();
  Props();
  Triggers();
  HolderAndRegistry();
  // The ids are given out in one go over the whole list, in load order. A step that adds views
  // therefore belongs above this line, and moving steps around changes the order in which views
  // are numbered.
  net::AssignSceneViewIds(world_, views_);
  // A world without navigation skips the bake and leaves `result_.nav` at its initial value. A
  // failed bake does not undo the scene: the result is returned with the status and its text
  // filled in.
  if (NavWorld* nav = world_.Get<NavWorld>()) {
    result_.nav = nav->Bake(MapNavGeometry(map_), MapNavSettings(map_));
    // NavWorld has logged the failure already.
    if (result_.nav != NavStatus::Ok) result_.navError = std::string(ToString(result_.nav));
  }
  return result_;
}

}  // namespace

// A table passed in is used as it is; with nullptr one is loaded from the default content
// directory.
MapBuildResult BuildMapScene(World& world, const MapData& map, bool night, const FurnitureTable* furniture) {
  if (furniture) return Builder(world, map, night, *furniture).Build();
  // The builder keeps a reference to this local table, which is fine because Build finishes before
  // the function returns. A failed load is logged and the map is still built, with kinds the table
  // lacks falling back to static boxes.
  FurnitureTable table;
  if (const LoadStatus s = LoadFurnitureTable(FurnitureTablePath(DefaultContentDir()), table); !s)
    world.log().Error("Furniture table not loaded; tap-to-open pieces stay shut: " + s.message);
  return Builder(world, map, night, table).Build();
}

// Only the map's boxes shape the navigation mesh; doors, props and traps do not. AddBox takes half
// sizes, so a box 4 wide is passed as 2.
NavGeometry MapNavGeometry(const MapData& map) {
  NavGeometry g;
  for (const MapBox& box : map.boxes) g.AddBox(box.center, box.size * 0.5f, Quat::Euler(box.rotation));
  return g;
}

// Each setting is optional in the map, and an unset one keeps the NavBakeSettings default. A map
// that sets only agentRadius thus changes nothing else.
NavBakeSettings MapNavSettings(const MapData& map) {
  NavBakeSettings s;
  const MapNavigation& n = map.navigation;
  if (n.agentRadius) s.agentRadius = *n.agentRadius;
  if (n.agentHeight) s.agentHeight = *n.agentHeight;
  if (n.agentMaxClimb) s.agentMaxClimb = *n.agentMaxClimb;
  if (n.agentMaxSlope) s.agentMaxSlope = *n.agentMaxSlope;
  if (n.cellSize) s.cellSize = *n.cellSize;
  if (n.cellHeight) s.cellHeight = *n.cellHeight;
  return s;
}

}  // namespace stackup
