/*
 * Finds a name by exact, case-sensitive match and casts its index to the enum, so each name table
 * must keep its enum's order.
 */
#include "engine/input/InputFrame.h"

namespace stackup {

std::optional<Button> ButtonFromName(std::string_view name) {
  for (std::size_t i = 0; i < kButtonCount; ++i)
    if (kButtonNames[i] == name) return static_cast<Button>(i);
  return std::nullopt;
}

std::optional<Axis> AxisFromName(std::string_view name) {
  for (std::size_t i = 0; i < kAxisCount; ++i)
    if (kAxisNames[i] == name) return static_cast<Axis>(i);
  return std::nullopt;
}

}  // namespace stackup
