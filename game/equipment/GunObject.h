#pragma once
// A gun as the shop lists it: its index in the list is its index in the player's guns.
#include <string>

namespace stackup {

struct GunObject {
  std::string Gun_Name;
  std::string GunImage;  // sprite name
  std::string cost;      // price text: a number and "M" or "G"

  bool operator==(const GunObject&) const = default;
};

}  // namespace stackup
