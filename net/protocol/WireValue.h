#pragma once
// A typed value as it travels: the protocol's own plain types, so this library needs
// nothing from the engine. The client converts to and from the engine's argument type.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace stackup::net {

struct WireVec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const WireVec3&) const = default;
};

struct WireQuat {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const WireQuat&) const = default;
};

// Alternatives in WireType order.
using WireValue = std::variant<std::int32_t, float, bool, std::uint8_t, std::string, WireVec3, WireQuat>;
using WireValues = std::vector<WireValue>;

}  // namespace stackup::net
