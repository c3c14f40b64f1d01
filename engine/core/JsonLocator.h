#pragma once
// Finds where a value sits in a JSON text, so a message about a parsed value can name its
// line. The text must already have parsed; the scan runs only when a message is written.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stackup {

// One step into a JSON value: an object member by key or an array element by index.
using JsonStep = std::variant<std::string, std::size_t>;

// Byte offset of the value at `steps` (the root for none), or npos when it is not there.
std::size_t LocateJsonValue(std::string_view text, const std::vector<JsonStep>& steps);

// 1-based line and column of a byte offset (offsets past the end count from the end).
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
TextPosition PositionOfOffset(std::string_view text, std::size_t offset);

}  // namespace stackup
