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

std::string DefaultContentDir() { return STACKUP_CONTENT_DIR; }

std::string MapFilePath(std::string_view contentDir, std::string_view sceneName) {
  return std::string(contentDir) + "/maps/" + MapFileName(sceneName);
}

MapStatus LoadMapScene(std::string_view contentDir, std::string_view sceneName, MapData& out) {
  const std::string path = MapFilePath(contentDir, sceneName);
  MapData map;
  MapStatus status = LoadMapFile(path, map);
  if (!status) return status;
  if (map.scene != sceneName)
    return {false, path + ": the file is for scene \"" + map.scene + "\", not \"" + std::string(sceneName) + "\""};
  out = std::move(map);
  return {};
}

}  // namespace stackup
