/*
 * Turns a scene name into a file path under the content folder, then loads that map and checks
 * that it belongs to the scene.
 */
#include "content/src/MapCatalog.h"

namespace stackup {

std::string MapFileName(std::string_view sceneName) {
  std::string file;
  for (const char c : sceneName) {
    if (c == ' ') file.push_back('_');
    else if (c >= 'A' && c <= 'Z') file.push_back(static_cast<char>(c - 'A' + 'a'));
    else file.push_back(c);
  }
  return file + ".json";
}

std::filesystem::path DefaultContentDir() { return STACKUP_CONTENT_DIR; }

std::filesystem::path MapFilePath(const std::filesystem::path& contentDir, std::string_view sceneName) {
  return contentDir / "maps" / MapFileName(sceneName);
}

MapStatus LoadMapScene(const std::filesystem::path& contentDir, std::string_view sceneName, MapData& out) {
  const std::filesystem::path path = MapFilePath(contentDir, sceneName);
  MapData map;
  MapStatus status = LoadMapFile(path, map);
  if (!status) return status;
  // Scene names are compared exactly, since "Food Court" and "food court" both lead to
  // food_court.json. On this or a parse failure, out keeps its old contents.
  if (map.scene != sceneName)
    return {false,
            path.string() + ": the file is for scene \"" + map.scene + "\", not \"" + std::string(sceneName) + "\""};
  out = std::move(map);
  return {};
}

}  // namespace stackup
