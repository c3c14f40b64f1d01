#pragma once
// The networking configuration kept in content/net: the application identifiers that
// separate players into pools, and the region-to-server-address table.
#include <array>
#include <string>
#include <string_view>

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

// Parse the JSON texts; false with `error` saying what is wrong (nothing is half-filled).
bool ParseAppIdentifiers(std::string_view json, AppIdentifiers& out, std::string& error);
bool ParseRegions(std::string_view json, RegionConfig& out, std::string& error);
// Read and parse the files; the error names the file.
bool LoadAppIdentifiers(const std::string& path, AppIdentifiers& out, std::string& error);
bool LoadRegions(const std::string& path, RegionConfig& out, std::string& error);

}  // namespace stackup::net
