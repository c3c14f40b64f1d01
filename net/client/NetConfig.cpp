/*
 * Reads the identifier file and the region table from JSON, either from text or from disk. Both
 * routes share one reader function per format, which reports each problem to the ContentReader
 * with its path. The public functions fill a local record and move it to the caller only when the
 * status is good, so a failed load leaves the caller's earlier values in place.
 */
#include "net/client/NetConfig.h"

#include <cctype>

#include "engine/core/ContentReader.h"

namespace stackup::net {
namespace {

// Leaves out untouched unless the value is a string of the right form.
void ReadGuid(ContentReader& r, const Json& j, const ContentPath& p, std::string& out) {
  std::string text;
  if (!ReadValue(r, j, p, text)) return;
  if (!IsGuidText(text)) {
    r.Fail(p, "not an identifier of the form 8-4-4-4-12 hexadecimal digits");
    return;
  }
  out = std::move(text);
}

void ReadIdentifiers(ContentReader& r, const Json& root, AppIdentifiers& ids) {
  ContentObject top(r, root, {});
  if (const Json* id = top.Get("default", true)) ReadGuid(r, *id, top.path().Key("default"), ids.defaultId);
  if (const Json* quick = top.Get("quickPlay", true)) {
    // A list of the wrong length is refused as a whole, since each position stands for a fixed
    // pool.
    if (!quick->is_array() || quick->size() != ids.quickPlay.size()) top.FailAt("quickPlay", "must list 3 identifiers");
    else
      for (std::size_t i = 0; i < ids.quickPlay.size(); ++i) ReadGuid(r, (*quick)[i], top.path().Key("quickPlay").At(i), ids.quickPlay[i]);
  }
  top.Child("roomCodes", true, [&](ContentObject& codes) {
    for (std::size_t i = 0; i < ids.roomCodes.size(); ++i) {
      // Keys count from 1 and the array from 0, so key "1" fills roomCodes[0] and key "4" fills
      // roomCodes[3].
      const std::string key = std::to_string(i + 1);
      if (const Json* id = codes.Get(key, true)) ReadGuid(r, *id, codes.path().Key(key), ids.roomCodes[i]);
    }
    codes.Finish();
  });
  top.Finish();
}

void ReadRegionTable(ContentReader& r, const Json& root, RegionConfig& cfg) {
  ContentObject top(r, root, {});
  top.EachMember("regions", true, [&](const std::string& name, const Json& addr, const ContentPath& p) {
    std::string a;
    if (!ReadValue(r, addr, p, a)) return;
    // Splits at the last colon and needs text on both sides: "host:7000" passes, while ":7000" and
    // "host:" are refused. Whether the port is a valid number is checked later, when the ENet
    // transport connects.
    const auto colon = a.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == a.size()) {
      r.Fail(p, "region " + Quoted(name) + " needs a \"host:port\" address");
      return;
    }
    cfg.addresses[name] = a;
  });
  // The empty-table message is given only if nothing failed before, so a bad entry is not reported
  // a second time as a missing one.
  if (top.ok() && cfg.addresses.empty()) top.FailAt("regions", "must map region names to \"host:port\" addresses");
  if (top.Req("default", cfg.defaultRegion) && !cfg.addresses.count(cfg.defaultRegion))
    top.FailAt("default", "\"default\" must name one of the regions");
  top.Finish();
}

}  // namespace

bool IsGuidText(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The hyphens follow from the group lengths: 8, then 8+1+4=13, 18 and 23.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters because isxdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (hyphen ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

LoadStatus ParseAppIdentifiers(std::string_view text, AppIdentifiers& out, std::string_view file) {
  AppIdentifiers ids;
  LoadStatus s = ReadContentFromText(text, file, [&](ContentReader& r, const Json& root) { ReadIdentifiers(r, root, ids); });
  if (s) out = std::move(ids);
  return s;
}

LoadStatus ParseRegions(std::string_view text, RegionConfig& out, std::string_view file) {
  RegionConfig cfg;
  LoadStatus s = ReadContentFromText(text, file, [&](ContentReader& r, const Json& root) { ReadRegionTable(r, root, cfg); });
  if (s) out = std::move(cfg);
  return s;
}

LoadStatus LoadAppIdentifiers(const std::filesystem::path& path, AppIdentifiers& out) {
  AppIdentifiers ids;
  LoadStatus s = ReadContent(path, "identifier file", [&](ContentReader& r, const Json& root) { ReadIdentifiers(r, root, ids); });
  if (s) out = std::move(ids);
  return s;
}

LoadStatus LoadRegions(const std::filesystem::path& path, RegionConfig& out) {
  RegionConfig cfg;
  LoadStatus s = ReadContent(path, "region table", [&](ContentReader& r, const Json& root) { ReadRegionTable(r, root, cfg); });
  if (s) out = std::move(cfg);
  return s;
}

}  // namespace stackup::net
