#pragma once
// The class table file (content/tables/classes.json, format in content/README.md, "Classes")
// and the price text that classes, guns and scopes are sold for.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "game/mission/ClassObject.h"

namespace stackup {

// Where the class table sits under the content directory.
inline constexpr std::string_view kClassTableFile = "tables/classes.json";

enum class Currency : unsigned char { Money, Gold };

struct Price {
  int amount = 0;
  Currency currency = Currency::Money;
  bool operator==(const Price&) const = default;
};

// "500M" or "20G": a whole number of at most nine digits directly followed by the letter;
// anything else is not a price.
std::optional<Price> ParsePriceText(std::string_view text);

// Parse a class table text from `file` (used in messages only). On failure the status names
// the place and the problem; `out` is only written on success, so a bad file never leaves half
// a table.
LoadStatus ParseClassTable(std::string_view json, std::vector<ClassObject>& out, std::string_view file = "class table");

// Read and parse a class table file; the message starts with the file's path.
LoadStatus LoadClassTable(const std::filesystem::path& file, std::vector<ClassObject>& out);

}  // namespace stackup
