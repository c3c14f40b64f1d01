#pragma once
// The scenes of a mission by build index: the menu (0), the mission scene (1) and the eight
// map scenes, registered under the exact names of the map table (2..9).
#include <filesystem>
#include <string>
#include <string_view>

namespace stackup {

class World;
struct MapBuildResult;

inline constexpr int kMenuSceneIndex = 0;
inline constexpr int kMissionSceneIndex = 1;
inline constexpr int kFirstMapSceneIndex = 2;

// The content folder of the source tree this build was made from.
std::filesystem::path MissionContentDir();

// Register the eight map scenes; each reads contentDir/maps/<scene>.json when it loads.
void RegisterMapScenes(World& world, const std::filesystem::path& contentDir);
// Read, build and bake one map scene into `world` (call it inside a scene load). A file that
// does not parse or names something unknown builds nothing and logs one line naming the
// file, the line and the problem; false then. The hostiles follow the mission controller's
// time of day.
bool LoadMapInto(World& world, const std::filesystem::path& contentDir, std::string_view sceneName,
                 MapBuildResult* result = nullptr);

}  // namespace stackup
