#pragma once
// Physics layer names and the layer collision matrix from a content file:
//   {
//     "layers": { "8": "Player", "9": "Wall" },
//     "ignoreCollisions": [ ["Player", "NodeMovement"], ["NodeMovement", "*"] ]
//   }
// Layers are named by number (0..31); pairs name layers by name or number, "*" standing for
// every layer. Names go to world.layers(), pairs to the World's PhysicsWorld. A file that
// fails any check changes nothing.
#include <filesystem>
#include <string_view>

#include "engine/core/LoadStatus.h"

namespace stackup {

class World;

// Read the file at `path` and apply it to the World. A failure is also written to the World's log.
LoadStatus LoadLayerSettings(World& world, const std::filesystem::path& path);
// Apply settings given as JSON text (what LoadLayerSettings does after reading the file).
LoadStatus ApplyLayerSettings(World& world, std::string_view json, std::string_view source = "layer settings");

}  // namespace stackup
