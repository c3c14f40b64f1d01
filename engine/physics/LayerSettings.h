#pragma once
// Physics layer names and the layer collision matrix from a content file:
//   {
//     "layers": { "8": "Player", "9": "Wall" },
//     "ignoreCollisions": [ ["Player", "NodeMovement"], ["NodeMovement", "*"] ]
//   }
// Layers are named by number (0..31); pairs name layers by name or number, "*" standing for
// every layer. Names go to world.layers(), pairs to the World's PhysicsWorld. A file that
// fails any check changes nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace stackup {

class World;

enum class LayerSettingsStatus : std::uint8_t {
  Ok,
  FileNotFound,  // the file could not be opened
  BadJson,       // not JSON
  BadValue,      // JSON of the wrong shape: a bad layer number, an unknown name, a wrong type
};

struct LayerSettingsResult {
  LayerSettingsStatus status = LayerSettingsStatus::Ok;
  std::string message;  // what was wrong, also written to the World's log
  bool ok() const { return status == LayerSettingsStatus::Ok; }
};

// Read the file at `path` and apply it to the World.
LayerSettingsResult LoadLayerSettings(World& world, const std::string& path);
// Apply settings given as JSON text (what LoadLayerSettings does after reading the file).
LayerSettingsResult ApplyLayerSettings(World& world, std::string_view json, std::string_view source = "layer settings");

}  // namespace stackup
