#pragma once
// Where the map of each scene lives: content/maps/<scene name in lower case, spaces as
// underscores>.json ("Food Court" -> food_court.json).
#include <filesystem>
#include <string>
#include <string_view>

#include "content/src/MapParser.h"

namespace stackup {

// "food_court.json" for "Food Court".
std::string MapFileName(std::string_view sceneName);
// The content folder of the source tree this build was made from.
std::filesystem::path DefaultContentDir();
// contentDir/maps/<file of the scene>.
std::filesystem::path MapFilePath(const std::filesystem::path& contentDir, std::string_view sceneName);
// Load the map of a scene; fails also when the file says it belongs to another scene.
MapStatus LoadMapScene(const std::filesystem::path& contentDir, std::string_view sceneName, MapData& out);

}  // namespace stackup
