#pragma once
// The tap-to-open furniture classes: one row per class (name, the field its animator is kept
// under, opening and closing states, reach, log lines, the graph it plays), read from
// content/tables/furniture.json (format in content/README.md, "Furniture"). Every class
// behaves the same way (Furniture.h); only the row differs.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"

namespace stackup {

struct FurnitureClass {
  std::string className;     // "opencloseDoor", "Drawer_Pull_X", ...
  std::string animatorField; // "openandclose", "pull_01", ...: the name of the animated part
  std::string openingState;  // played when a tap opens it
  std::string closingState;  // played when a tap closes it
  float reach = 15.0f;       // a tap counts from strictly nearer than this (metres)
  std::string openingLog;    // console line of an opening tap
  std::string closingLog;    // console line of a closing tap
  std::string graph;         // animator graph of the animated part
  bool hoverLog = false;     // writes "object name" every frame the pointer is over it in reach
};

struct FurnitureTable {
  std::vector<FurnitureClass> classes;
  // The row of that class, or nullptr.
  const FurnitureClass* Find(std::string_view className) const;
};

// Parse `text` (from `file`, used in messages); `out` changes only on success.
LoadStatus ParseFurnitureTable(std::string_view text, std::string_view file, FurnitureTable& out);
LoadStatus LoadFurnitureTable(const std::filesystem::path& path, FurnitureTable& out);
// The table file under a content folder.
std::filesystem::path FurnitureTablePath(const std::filesystem::path& contentDir);

}  // namespace stackup
