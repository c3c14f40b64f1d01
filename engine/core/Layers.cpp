/*
 * Maps layer indexes to names and back by linear search over 32 slots, and builds bit masks from
 * names.
 */
#include "engine/core/Layers.h"

namespace stackup {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

bool LayerTable::SetName(int index, std::string name) {
  if (index < 0 || index >= 32) return false;
  names_[static_cast<std::size_t>(index)] = std::move(name);
  return true;
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this check an empty name would match the first of
  // them, slot 3 at the start.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string_view LayerTable::LayerToName(int index) const {
  if (index < 0 || index >= 32) return {};
  return names_[static_cast<std::size_t>(index)];
}

std::uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  // With the starting names, Water (4) and UI (5) give 16 + 32 = 48.
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
  return mask;
}

}  // namespace stackup
