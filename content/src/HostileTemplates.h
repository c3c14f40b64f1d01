#pragma once
// The hostile templates a map may place, by the name under which they are registered
// ("Spawnables/EnemySubPrefabs/" + name). Each sets exactly one kind flag.
#include <array>
#include <string_view>

namespace stackup {

inline constexpr std::string_view kHostileResourcePrefix = "Spawnables/EnemySubPrefabs/";

inline constexpr std::array<std::string_view, 4> kHostileTemplates{{
    "EnemySMG",       // IsSMG
    "EnemyShotgun",   // IsShotgun
    "EnemyMelee",     // IsMelee
    "EnemyShielder",  // IsShielder
}};

constexpr bool IsHostileTemplate(std::string_view name) {
  for (std::string_view t : kHostileTemplates)
    if (t == name) return true;
  return false;
}

}  // namespace stackup
