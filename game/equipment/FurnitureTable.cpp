/*
 * Reads the furniture JSON into a table through one reader function shared by the text and file
 * entry points. Rows are validated one at a time and appended only once they finish without error.
 */
#include "game/equipment/FurnitureTable.h"

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

void ReadTable(ContentReader& r, const Json& root, FurnitureTable& table) {
  ContentObject doc(r, root, {});
  if (!doc.ok()) return;
  doc.EachOf("furniture", true, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    if (!o.ok()) return;
    FurnitureClass c;
    o.Req("class", c.className);
    o.Req("animator", c.animatorField);
    o.Req("opening", c.openingState);
    o.Req("closing", c.closingState);
    // The lower bound keeps the reach above zero, which no distance could be strictly below.
    o.Req("reach", c.reach, Range<double>{0.01, 1000.0});
    o.Req("openingLog", c.openingLog);
    o.Req("closingLog", c.closingLog);
    o.Req("graph", c.graph);
    o.Opt("hoverLog", c.hoverLog);
    // The keys that must hold text are read a second time to refuse an empty string; the log lines
    // are left out of this check.
    for (const char* key : {"class", "animator", "opening", "closing", "graph"}) {
      std::string value;
      if (o.ok() && o.Req(key, value) && value.empty()) o.FailAt(key, "must not be empty");
    }
    // The table holds the rows accepted so far, so a repeated class is reported at its later row.
    if (o.ok() && table.Find(c.className)) o.FailAt("class", "class " + Quoted(c.className) + " is listed twice");
    if (o.Finish()) table.classes.push_back(std::move(c));
  });
  if (doc.ok() && table.classes.empty()) doc.FailAt("furniture", "must list at least one class");
  doc.Finish();
}

}  // namespace

// Linear search with an exact match. The pointer aims into `classes`, so adding rows can
// invalidate it.
const FurnitureClass* FurnitureTable::Find(std::string_view className) const {
  for (const FurnitureClass& c : classes)
    if (c.className == className) return &c;
  return nullptr;
}

LoadStatus ParseFurnitureTable(std::string_view text, std::string_view file, FurnitureTable& out) {
  return ReadContentFromTextInto(text, file, FurnitureTable{}, out, ReadTable);
}

LoadStatus LoadFurnitureTable(const std::filesystem::path& path, FurnitureTable& out) {
  return ReadContentInto(path, "furniture table", FurnitureTable{}, out, ReadTable);
}

std::filesystem::path FurnitureTablePath(const std::filesystem::path& contentDir) {
  return contentDir / "tables/furniture.json";
}

}  // namespace stackup
