/*
 * Names three fog modes in one byte; Linear is the zero value.
 */
#pragma once
#include <cstdint>

namespace stackup {

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };

}  // namespace stackup
