#pragma once
// Reads the gun table (content/tables/guns.json; format in content/README.md, "Guns")
// through the content reader. A missing or malformed file, an unknown kind, a value out of
// range, a gun in the wrong part of the list (a pistol among the primaries, a
// scoped gun among those without a scope choice, ...) fails with one
// `file:line: path: problem` message and leaves `out` as it was.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "game/equipment/GunModel.h"
#include "game/equipment/GunValues.h"

namespace stackup {

// The whole table: the guns in shop order (the index is the stored gun number) and the
// values all guns share.
struct GunTable {
  std::vector<GunValues> guns;
  std::vector<std::string> enemylayer;    // layer names the shot ray tests
  std::vector<std::string> tracerLayers;  // layer names the tracer's look-ahead tests
  int firstWithoutScope = 8;              // primaries from here on take no scope
  int firstSecondary = 12;                // guns from here on are secondaries
  std::map<GunKind, GunModel> models;     // first-person look by kind; a kind without one is a plain box

  bool operator==(const GunTable&) const = default;
};

inline constexpr std::string_view kGunTableFile = "tables/guns.json";

LoadStatus LoadGunTable(const std::filesystem::path& path, GunTable& out);
// The shop's list: the records of every gun, in the table's order.
std::vector<GunObject> ShopList(const GunTable& table);
LoadStatus ParseGunTable(std::string_view text, std::string_view fileName, GunTable& out);

}  // namespace stackup
