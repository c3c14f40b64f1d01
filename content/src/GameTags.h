#pragma once
// The tags the game's code tests. A map may only use these, so a misspelt tag is an error
// when the map loads instead of a wall that bullets pass through.
#include <array>
#include <string_view>

namespace stackup {

inline constexpr std::array<std::string_view, 20> kGameTags{{
    "Untagged",
    "Wall",          // solid environment: ground and stair probes, tripwire anchors, impacts
    "Glass",         // panes that hostile bullets shatter
    "UnPenetrable",  // stops shots like a wall
    "Penetrable",    // thin cover a shot passes through once
    "Fragments",
    "Player",
    "DownedPlayer",
    "enemy",
    "EnemyCollider",
    "EnemyHeadCollider",
    "EnemyDeathCollider",
    "EnemyShield",
    "EnemyCam",
    "RiotShield",
    "Mine",
    "MineString",
    "Minicam",
    "LampTrap",
    "MainCamera",
}};

// Whether `tag` is one of the game's tags.
constexpr bool IsGameTag(std::string_view tag) {
  for (std::string_view t : kGameTags)
    if (t == tag) return true;
  return false;
}

}  // namespace stackup
