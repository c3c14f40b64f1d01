#include "net/client/NetConfig.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"

namespace stackup::net {
namespace {

using nlohmann::json;

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  auto read = ReadTextFile(path);
  if (!read) {
    error = path + ": cannot be read";
    return false;
  }
  text = std::move(*read);
  return true;
}

bool Guid(const json& j, const std::string& where, std::string& out, std::string& error) {
  if (!j.is_string() || !IsGuidText(j.get<std::string>())) {
    error = where + " is not an identifier of the form 8-4-4-4-12 hexadecimal digits";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

}  // namespace

bool IsGuidText(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

bool ParseAppIdentifiers(std::string_view text, AppIdentifiers& out, std::string& error) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  AppIdentifiers ids;
  if (!Guid(j.value("default", json()), "\"default\"", ids.defaultId, error)) return false;
  const json quick = j.value("quickPlay", json());
  if (!quick.is_array() || quick.size() != ids.quickPlay.size()) {
    error = "\"quickPlay\" must list 3 identifiers";
    return false;
  }
  for (std::size_t i = 0; i < ids.quickPlay.size(); ++i)
    if (!Guid(quick[i], "\"quickPlay\"[" + std::to_string(i) + "]", ids.quickPlay[i], error)) return false;
  const json codes = j.value("roomCodes", json());
  if (!codes.is_object()) {
    error = "\"roomCodes\" must map \"1\" to \"4\" to identifiers";
    return false;
  }
  for (std::size_t i = 0; i < ids.roomCodes.size(); ++i) {
    const std::string key = std::to_string(i + 1);
    if (!Guid(codes.value(key, json()), "\"roomCodes\"[\"" + key + "\"]", ids.roomCodes[i], error)) return false;
  }
  out = std::move(ids);
  return true;
}

bool ParseRegions(std::string_view text, RegionConfig& out, std::string& error) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  RegionConfig cfg;
  const json regions = j.value("regions", json());
  if (!regions.is_object() || regions.empty()) {
    error = "\"regions\" must map region names to \"host:port\" addresses";
    return false;
  }
  for (const auto& [name, addr] : regions.items()) {
    const std::string a = addr.is_string() ? addr.get<std::string>() : std::string();
    const auto colon = a.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == a.size()) {
      error = "region \"" + name + "\" needs a \"host:port\" address";
      return false;
    }
    cfg.addresses[name] = a;
  }
  const json def = j.value("default", json());
  if (!def.is_string() || !cfg.addresses.count(def.get<std::string>())) {
    error = "\"default\" must name one of the regions";
    return false;
  }
  cfg.defaultRegion = def.get<std::string>();
  out = std::move(cfg);
  return true;
}

bool LoadAppIdentifiers(const std::string& path, AppIdentifiers& out, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) return false;
  if (ParseAppIdentifiers(text, out, error)) return true;
  error = path + ": " + error;
  return false;
}

bool LoadRegions(const std::string& path, RegionConfig& out, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) return false;
  if (ParseRegions(text, out, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace stackup::net
