#include "game/mission/ClassTable.h"

#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "game/mission/GadgetKind.h"
#include "engine/core/TextFile.h"

namespace stackup {

namespace {

using Json = nlohmann::json;

// What is wrong with one class, if anything; the caller adds where it is.
struct Problem {
  std::string text;
};

std::string Quote(std::string_view key) { return "'" + std::string(key) + "'"; }

// A wrong value as the message shows it: a plain value as written, a list or an object by
// its kind, since writing out one nested very deep would overflow the stack.
std::string Shown(const Json& v) {
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  return v.dump();
}

// A whole JSON number within [minimum, int max]; the message says what was expected.
std::optional<Problem> ReadCount(const Json& entry, std::string_view key, int minimum, bool required, int& out) {
  const auto it = entry.find(key);
  if (it == entry.end()) {
    if (required) return Problem{Quote(key) + " is missing"};
    return std::nullopt;
  }
  const std::string expected =
      Quote(key) + (minimum > 0 ? " must be a whole number above 0" : " must be a whole number, 0 or more");
  if (!it->is_number_integer()) return Problem{expected + ", not " + Shown(*it)};
  std::int64_t value = 0;
  bool fits = true;
  if (it->is_number_unsigned()) {
    const std::uint64_t u = it->get<std::uint64_t>();
    fits = u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    value = fits ? static_cast<std::int64_t>(u) : 0;
  } else {
    value = it->get<std::int64_t>();
    fits = value <= std::numeric_limits<int>::max();
  }
  if (!fits || value < minimum) return Problem{expected + ", not " + Shown(*it)};
  out = static_cast<int>(value);
  return std::nullopt;
}

std::optional<Problem> ReadClass(const Json& entry, ClassObject& c) {
  if (!entry.is_object()) return Problem{"a class must be an object, not " + std::string(entry.type_name())};

  static constexpr std::string_view kNameKey = "Class_Name";
  static constexpr std::string_view kHealthKey = "Health";
  static constexpr std::string_view kCostKey = "cost";
  for (const auto& [key, value] : entry.items()) {
    bool known = key == kNameKey || key == kHealthKey || key == kCostKey;
    for (const GadgetKindInfo& info : kGadgetKinds) known = known || key == info.classFieldName;
    // A misspelt gadget field would silently read as 0, so unknown keys are refused.
    if (!known) return Problem{"unknown key " + Quote(key)};
  }

  const auto name = entry.find(kNameKey);
  if (name == entry.end()) return Problem{Quote(kNameKey) + " is missing"};
  if (!name->is_string() || name->get<std::string>().empty())
    return Problem{Quote(kNameKey) + " must be a non-empty text, not " + Shown(*name)};
  c.Class_Name = name->get<std::string>();

  if (auto p = ReadCount(entry, kHealthKey, 1, true, c.Health)) return p;
  for (const GadgetKindInfo& info : kGadgetKinds)
    if (auto p = ReadCount(entry, info.classFieldName, 0, false, c.*info.classField)) return p;

  const auto cost = entry.find(kCostKey);
  if (cost == entry.end()) return Problem{Quote(kCostKey) + " is missing"};
  if (!cost->is_string() || !ParsePriceText(cost->get<std::string>()))
    return Problem{Quote(kCostKey) + " must be a price such as \"500M\" or \"20G\", not " + Shown(*cost)};
  c.cost = cost->get<std::string>();
  return std::nullopt;
}

}  // namespace

std::optional<Price> ParsePriceText(std::string_view text) {
  if (text.size() < 2 || text.size() > 10) return std::nullopt;
  const char letter = text.back();
  if (letter != 'M' && letter != 'G') return std::nullopt;
  Price price{0, letter == 'M' ? Currency::Money : Currency::Gold};
  for (char d : text.substr(0, text.size() - 1)) {
    if (d < '0' || d > '9') return std::nullopt;
    price.amount = price.amount * 10 + (d - '0');
  }
  return price;
}

bool ParseClassTable(std::string_view json, std::vector<ClassObject>& out, std::string& error) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::parse_error& e) {
    // Keep the library's "at line L, column C: ..." and drop its exception tag.
    std::string what = e.what();
    if (const auto tag = what.find("] "); tag != std::string::npos) what = what.substr(tag + 2);
    error = "not valid JSON: " + what;
    return false;
  }
  if (!root.is_object()) {
    error = "the table must be an object with a 'classes' list";
    return false;
  }
  for (const auto& [key, value] : root.items())
    if (key != "classes") {
      error = "unknown key " + Quote(key);
      return false;
    }
  const auto list = root.find("classes");
  if (list == root.end() || !list->is_array()) {
    error = "'classes' must be a list of classes";
    return false;
  }
  if (list->empty()) {
    error = "'classes' is empty; class 0 is every player's first class";
    return false;
  }

  std::vector<ClassObject> table;
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ClassObject c;
    if (auto p = ReadClass((*list)[i], c)) {
      error = "classes[" + std::to_string(i) + "]: " + p->text;
      return false;
    }
    if (!names.insert(c.Class_Name).second) {
      error = "classes[" + std::to_string(i) + "]: the name \"" + c.Class_Name + "\" is already used";
      return false;
    }
    table.push_back(std::move(c));
  }
  out = std::move(table);
  return true;
}

bool LoadClassTable(const std::filesystem::path& file, std::vector<ClassObject>& out, std::string& error) {
  const auto text = ReadTextFile(file);
  if (!text) {
    error = file.string() + ": cannot be read";
    return false;
  }
  if (!ParseClassTable(*text, out, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace stackup
