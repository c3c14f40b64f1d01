/*
 * Names three kinds of light in one byte; Directional is zero, though a Light starts as Point.
 */
#pragma once
#include <cstdint>

namespace stackup {

enum class LightType : std::uint8_t { Directional, Point, Spot };

}  // namespace stackup
