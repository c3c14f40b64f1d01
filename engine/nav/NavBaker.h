#pragma once
// Bakes a tiled navigation mesh from static geometry with Recast, tiles in parallel.
#include <string>

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"

namespace stackup {

class NavBaker {
 public:
  // Bake `geometry` for the agent in `settings`. InvalidInput for non-finite or out-of-range
  // data, EmptyGeometry when nothing walkable comes out, TooLarge past the tile budget.
  static NavMeshResult Bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
  // Ok when every setting is finite and in range; otherwise InvalidInput and `why` names it.
  static NavStatus CheckSettings(const NavBakeSettings& settings, std::string& why);
};

}  // namespace stackup
