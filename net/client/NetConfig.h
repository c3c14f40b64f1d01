#pragma once
// The networking configuration kept in content/net: the application identifiers that
// separate players into pools, and the region-to-server-address table.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/LoadStatus.h"
#include "net/client/EnetClientTransport.h"

namespace stackup::net {

struct AppIdentifiers {
  std::string defaultId;                 // the settings record's own identifier
  std::array<std::string, 3> quickPlay;  // quick-play pools 0, 1, 2
  std::array<std::string, 4> roomCodes;  // room codes beginning with "1" to "4"
};

struct RegionConfig {
  std::string defaultRegion;
  RegionTable addresses;  // region -> "host:port"
};

// A 36-character identifier: hexadecimal groups of 8, 4, 4, 4 and 12 joined by hyphens.
bool IsGuidText(std::string_view text);

// Parse the JSON texts from `file` (used in messages only); on failure the status says what
// is wrong and where (nothing is half-filled).
LoadStatus ParseAppIdentifiers(std::string_view json, AppIdentifiers& out, std::string_view file = "identifier file");
LoadStatus ParseRegions(std::string_view json, RegionConfig& out, std::string_view file = "region table");
// Read and parse the files; the message names the file.
LoadStatus LoadAppIdentifiers(const std::filesystem::path& path, AppIdentifiers& out);
LoadStatus LoadRegions(const std::filesystem::path& path, RegionConfig& out);

}  // namespace stackup::net
