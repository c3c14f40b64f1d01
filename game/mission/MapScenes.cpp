/*
 * Ties the map table to the world's scene list: registering stores one loader per map, and when
 * that scene loads, the loader parses the map file, reads the furniture table and hands both to
 * the scene builder.
 */
#include "game/mission/MapScenes.h"

#include "content/src/MapCatalog.h"
#include "engine/core/World.h"
#include "game/mission/Manager.h"
#include "game/mission/MapSceneBuilder.h"
#include "game/mission/MapTable.h"
#include "game/equipment/FurnitureTable.h"

namespace stackup {

namespace {

// The first Manager that is not the menu's decides; with none in the world, the map is built for
// day.
bool NightMission(const World& world) {
  for (const Manager* m : world.FindObjectsOfType<Manager>())
    if (!m->Menu) return m->nightmode == 1;
  return false;
}

}  // namespace

std::filesystem::path MissionContentDir() { return DefaultContentDir(); }

bool LoadMapInto(World& world, const std::filesystem::path& contentDir, std::string_view sceneName,
                 MapBuildResult* result) {
  MapData map;
  if (const MapStatus status = LoadMapScene(contentDir, sceneName, map); !status) {
    world.log().Error("Map scene '" + std::string(sceneName) + "' not built: " + status.message);
    return false;
  }
  // Losing the furniture table does not stop the map: the table is passed regardless, so the
  // builder does not turn to the source tree's copy.
  FurnitureTable furniture;
  if (const LoadStatus s = LoadFurnitureTable(FurnitureTablePath(contentDir), furniture); !s)
    world.log().Error("Furniture table not loaded; tap-to-open pieces stay shut: " + s.message);
  MapBuildResult built = BuildMapScene(world, map, NightMission(world), &furniture);
  if (result) *result = built;
  return true;
}

void RegisterMapScenes(World& world, const std::filesystem::path& contentDir) {
  for (int i = 0; i < kMapCount; ++i) {
    const std::string name(kMapTable[static_cast<std::size_t>(i)].sceneName);
    // Captured by value, because the loader runs after this loop's name is gone.
    world.scenes().Register(kFirstMapSceneIndex + i, name,
                            [contentDir, name](World& w) { LoadMapInto(w, contentDir, name); });
  }
}

}  // namespace stackup
