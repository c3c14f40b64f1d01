#pragma once
// Outcome of every navigation call that can fail on outside data (geometry, cache bytes,
// positions from game code). Returned, never thrown.
#include <cstdint>
#include <string_view>

namespace stackup {

enum class NavStatus : std::uint8_t {
  Ok,
  NotFound,            // no navigation surface within the search box
  InvalidInput,        // a non-finite position or extent, a bad index, a bad setting
  EmptyGeometry,       // nothing to bake, or nothing walkable came out of it
  TooLarge,            // the map needs more tiles or polygons than a mesh can address
  BakeFailed,          // Recast could not build a tile
  OutOfMemory,
  CorruptData,         // cache bytes that fail validation
  UnsupportedVersion,  // cache bytes from another format version
  NoMesh,              // no mesh is loaded
  AgentsFull,          // the crowd has no free agent slot
};

// Stable English name of a status, for log lines.
std::string_view ToString(NavStatus status);

}  // namespace stackup
