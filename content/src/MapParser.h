#pragma once
// Reads a map file into MapData. Nothing is thrown: a text that is not JSON, a missing or
// unknown key, a value of the wrong kind, an unknown layer, tag, template or kind, or a
// broken reference fails with one message naming the file, the line where the text has one,
// the place in the map and the problem, e.g.
//   content/maps/food_court.json:212: hostiles[3].template: unknown hostile template "EnemyRPG"
// The caller logs the message (once) and loads nothing of the map.
#include <filesystem>
#include <string>
#include <string_view>

#include "content/src/MapData.h"
#include "engine/core/LoadStatus.h"

namespace stackup {

using MapStatus = LoadStatus;

// The format version this build reads.
inline constexpr int kMapFormat = 1;

// Parse `text`, which came from `fileName` (used in messages only). On failure `out` is left
// as it was.
MapStatus ParseMap(std::string_view text, std::string_view fileName, MapData& out);
// Read and parse a map file.
MapStatus LoadMapFile(const std::filesystem::path& path, MapData& out);

}  // namespace stackup
