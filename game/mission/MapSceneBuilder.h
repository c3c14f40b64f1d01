#pragma once
// Turns a parsed map into the objects of its scene: static boxes as colliders with their
// tags and layers, spawn points, patrol nodes, the hostiles of the mission's time of day,
// intel bags, traps, doors, props, triggers and lights, then the map's LevelHolder and its
// NetViewObjectManager. Every peer builds the same objects in the same order, so scene
// network views get the same identifiers everywhere.
#include <string>

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavStatus.h"

namespace stackup {

struct FurnitureTable;
class LevelHolder;
class NetViewObjectManager;
class World;
struct MapData;

struct MapBuildResult {
  LevelHolder* holder = nullptr;
  NetViewObjectManager* registry = nullptr;
  int hostiles = 0;  // hostiles placed for this time of day
  NavStatus nav = NavStatus::NoMesh;  // the navigation bake (NoMesh without a NavWorld)
  std::string navError;
};

// Build `map` into `world`; call it inside a scene load (or a construction scope), so the
// objects wake together once all exist. `night` picks the hostiles of a night mission.
// Tap-to-open doors and furniture take their class rows from `furniture` (without one, from
// the source tree's content/tables/furniture.json).
MapBuildResult BuildMapScene(World& world, const MapData& map, bool night, const FurnitureTable* furniture = nullptr);

// What the map's navigation mesh is baked from: its static boxes (doors and props move, so
// they are left out and doorways stay open).
NavGeometry MapNavGeometry(const MapData& map);
// The bake's agent and voxel settings with the map's overrides.
NavBakeSettings MapNavSettings(const MapData& map);

}  // namespace stackup
