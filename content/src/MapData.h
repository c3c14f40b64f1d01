#pragma once
#include "engine/render/FogMode.h"
#include "engine/render/LightType.h"
// One map as read from its JSON file: plain values only, no engine objects. The mission's
// scene builder turns it into GameObjects; the format is described in content/README.md under
// "Maps". Positions are metres in the world frame (x right, y up, z forward); rotations are
// Euler degrees (applied z, x, y); colours are linear RGBA 0..1.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

// A named surface look; boxes, doors and props refer to it by name.
struct MapMaterial {
  Color color;
  float gloss = 0;  // 0 matte .. 1 polished: how sharp and bright the window client draws highlights
};

enum class Breakable : unsigned char { None, Wall, Glass };

// A static solid box (walls, floors, steps, counters, ceilings).
struct MapBox {
  std::string name;  // may be empty
  Vec3 center;
  Vec3 size;  // full extents along the box's own axes
  Vec3 rotation;
  std::string tag = "Untagged";
  std::string layer = "Default";
  int layerIndex = 0;
  std::string material;  // empty: none
  Color color;           // the box's own colour, else its material's, else grey
  Breakable breakable = Breakable::None;
};

struct MapSpawn {
  Vec3 position;  // on the floor; the player is placed 1 unit above it
  Vec3 rotation;
};

// Which missions a placement takes part in.
enum class TimeOfDay : unsigned char { Any, Day, Night };

// Capability flags that override the hostile template's values where given.
struct HostileFlags {
  std::optional<bool> Can_Run, CanChase, Can_Patrol, CanTakeCover, CanTakeCoverLeft, CanTakeCoverRight,
      IsHiding, IsHidingStand;
};

struct MapHostile {
  std::string templateName;  // one of kHostileTemplates
  Vec3 position;             // feet, on the floor
  Vec3 rotation;
  TimeOfDay time = TimeOfDay::Any;
  HostileFlags flags;
  int startNode = -1;  // index into MapData::nodes of the patrol node it starts at, or -1

  // Whether the hostile is placed on a day (night false) or night mission.
  bool PresentAt(bool night) const {
    return time == TimeOfDay::Any || (time == TimeOfDay::Night) == night;
  }
};

struct MapBag {
  Vec3 position;  // on the floor
  Vec3 rotation;
};

// A security camera on a wall or ceiling, looking along its rotation's forward direction.
struct MapCamera {
  Vec3 position;  // the camera body's centre
  Vec3 rotation;
};

// A shootable cut-out standing on the floor, facing along its rotation's forward direction.
struct MapDecoy {
  Vec3 position;  // on the floor
  Vec3 rotation;
};

enum class TrapKind : unsigned char { Mine, WireTrap, BarbedWire };

struct MapTrap {
  TrapKind kind = TrapKind::WireTrap;
  Vec3 position;  // the charge (or the wire's middle for barbed wire), on the floor
  Vec3 rotation;
  bool isFlashTrap = false;  // tripwires: flashbang instead of grenade
  bool DestroyParent = false;
  Vec3 anchor;      // tripwires: where the wire is tied (on a wall or door)
  Vec3 size{2, 1, 0.5f};  // barbed wire: extent of its slowing volume
};

// A patrol node. Links are either given (`HasPath`, as a node group gives them) or left to
// the node's own line-of-sight search when it first wakes.
struct MapPatrolNode {
  std::string id;
  Vec3 position;                   // 1.25 above the floor (waves spawn 1.25 below a node)
  std::vector<int> nodesCanGoTo;   // indexes into MapData::nodes
  std::vector<int> excludeNodes;   // indexes into MapData::nodes
  bool HasPath = false;
  bool CannotBeOccupied = false;
  int group = -1;  // index into MapData::nodeGroups, or -1
};

// Nodes linked all-to-all (each node's list holds every member, itself included).
struct MapNodeGroup {
  std::string name;
  std::vector<int> nodes;
};

// A hinged door. Closed, the leaf runs from the hinge along the door's local +x (after
// turning by `yaw` about up) for size.x, stands size.y tall and is size.z thick; opening
// turns it `swing` degrees about the hinge's vertical axis.
struct MapDoor {
  std::string name;
  std::string kind;  // one of kDoorKinds
  Vec3 hinge;        // bottom of the hinge edge, on the floor
  Vec3 size;
  float yaw = 0;
  float swing = 90;
  std::string tag = "Wall";
  std::string layer = "Door";
  int layerIndex = 16;
  std::string material;
  Color color;

  // The leaf as a box while the door is closed (centre, size and rotation; look and layer
  // copied from the door).
  MapBox ClosedLeaf() const;
};

struct PropFlags {
  bool NoInfluence = false, DestroyOnceActive = false, NotKinematicWhenActive = false;
};

struct MapProp {
  std::string name;
  std::string kind;  // one of kPropKinds
  Vec3 position;     // centre of its box
  Vec3 rotation;
  Vec3 size{0.5f, 0.5f, 0.5f};
  float mass = 5;
  std::string tag = "Untagged";
  std::string layer = "Props";
  int layerIndex = 15;
  std::string material;
  Color color;
  PropFlags flags;
};

enum class TriggerKind : unsigned char { DetectObstruction, DetectPlayerEvent };

// A named box-shaped detection volume (map events find it by name).
struct MapTrigger {
  std::string name;
  TriggerKind kind = TriggerKind::DetectObstruction;
  Vec3 center;
  Vec3 size;
  Vec3 rotation;
  std::string ObjectTagName;
  std::vector<std::string> ObjectTagNames;
  bool CheckPV = false;
  bool detectObjectsUpdate = false;
  bool detectObjectsUpdateSlow = false;
};

// Lights of the morning group sit under the map's `MorningLight`, night ones under its
// `NightLight`; both groups start off and the mission switches one on. Always-on lights are
// lit from the start.
enum class LightGroup : unsigned char { Morning, Night, Always };

struct MapLight {
  std::string name;
  LightType type = LightType::Point;
  LightGroup group = LightGroup::Always;
  Vec3 position;
  Vec3 rotation;
  Color color;
  float intensity = 1;
  float range = 10;      // point and spot
  float spotAngle = 60;  // spot, degrees
  bool shadows = false;
};

struct MapLighting {
  Color ambient{0.4f, 0.4f, 0.4f, 1};
  std::string skyMaterial;                   // the scene's own sky
  std::map<std::string, Color> skyColors;    // its colour properties; "_Color2" gives the fog colour
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStart = 10;
  float fogEnd = 60;
};

// What this map's "Ambience" sound plays.
struct MapAmbience {
  std::string clip;
  float volume = 0.5f;
};

// Navigation bake overrides; unset values keep the bake's defaults.
struct MapNavigation {
  std::optional<float> agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight;
};

// The `LevelHolder` values and everything the map scene holds.
struct MapData {
  std::string file;   // where it was read from, for messages
  std::string scene;  // the scene name it is registered under
  int levelindex = 0;
  std::string name;  // display name: the `LevelHolder` object's name
  float TrapsDivision = 2;
  float EnemyDivision = 1;
  float BagsDivision = 1;

  MapLighting lighting;
  MapAmbience ambience;
  MapNavigation navigation;
  std::map<std::string, MapMaterial> materials;

  std::vector<MapBox> boxes;
  std::vector<MapSpawn> spawns;
  std::vector<MapHostile> hostiles;
  std::vector<MapBag> bags;
  std::vector<MapCamera> cameras;
  std::vector<MapDecoy> decoys;
  std::vector<MapTrap> traps;
  std::vector<MapPatrolNode> nodes;
  std::vector<MapNodeGroup> nodeGroups;
  std::vector<MapDoor> doors;
  std::vector<MapProp> props;
  std::vector<MapTrigger> triggers;
  std::vector<MapLight> lights;

  // Index of the node with that id, or -1.
  int FindNode(std::string_view id) const;
  // Index of the trigger with that name, or -1.
  int FindTrigger(std::string_view name) const;
};

}  // namespace stackup
