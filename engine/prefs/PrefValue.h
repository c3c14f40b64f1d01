#pragma once
// One stored preference: a 32-bit integer, a 32-bit float or a text. The alternative's
// index is the type kept beside the value, so a key read as another type reads as absent.
#include <cstdint>
#include <string>
#include <variant>

namespace stackup {

using PrefValue = std::variant<std::int32_t, float, std::string>;

enum class PrefType : std::uint8_t { Int = 0, Float = 1, Text = 2 };

// The type a value was stored as.
inline PrefType TypeOf(const PrefValue& value) { return static_cast<PrefType>(value.index()); }

// Lower-case name of a type, for log lines.
inline const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::Text: return "text";
  }
  return "?";
}

}  // namespace stackup
