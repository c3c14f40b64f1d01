#pragma once
// Plausibility checks of a parsed map's coordinates: things stand on floors, nothing stands
// inside a wall, everything lies inside the map, patrol links do not pass through walls,
// tripwires are tied to something solid. The map tests run them over every shipped map.
#include <string>
#include <vector>

#include "content/src/MapData.h"

namespace stackup {

struct MapBounds {
  Vec3 min;
  Vec3 max;
  bool Contains(const Vec3& p, float margin = 0.01f) const {
    return p.x >= min.x - margin && p.y >= min.y - margin && p.z >= min.z - margin && p.x <= max.x + margin &&
           p.y <= max.y + margin && p.z <= max.z + margin;
  }
};

// The axis-aligned box around all static geometry.
MapBounds BoundsOf(const MapData& map);

// Whether the point lies inside the box (rotation included), grown by `margin` on every side.
bool BoxContains(const MapBox& box, const Vec3& p, float margin = 0);

// One line per problem found ("hostiles[4] at (3, 0, 2) is inside a wall (hall_west)"); empty
// when the map looks sound.
std::vector<std::string> CheckMapSanity(const MapData& map);

}  // namespace stackup
