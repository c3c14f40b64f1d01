#pragma once
// Names of the 32 physics layers of a World (content fills in the game's own).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stackup {

class LayerTable {
 public:
  LayerTable();
  // Name layer `index` (0..31); false when out of range.
  bool SetName(int index, std::string name);
  // Layer of that name, or -1.
  int NameToLayer(std::string_view name) const;
  // Name of the layer, "" when unnamed or out of range.
  std::string_view LayerToName(int index) const;
  // Mask with the bits of the named layers; unknown names add nothing.
  std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
};

}  // namespace stackup
