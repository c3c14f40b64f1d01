#include "game/shared/SoundTable.h"

#include <cmath>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"

namespace stackup {

namespace {

using Json = nlohmann::json;

std::string Quote(std::string_view key) { return "'" + std::string(key) + "'"; }

// A wrong value as the message shows it: a plain value as written, a list or an object by
// its kind, since writing out one nested very deep would overflow the stack.
std::string Shown(const Json& v) {
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  return v.dump();
}

// Unknown keys are refused so a misspelt field does not silently fall back to its default.
std::optional<std::string> OnlyKeys(const Json& object, std::initializer_list<std::string_view> known) {
  for (const auto& item : object.items()) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || item.key() == k;
    if (!ok) return "unknown key " + Quote(item.key());
  }
  return std::nullopt;
}

std::optional<std::string> ReadText(const Json& object, std::string_view key, std::string& out) {
  const auto it = object.find(key);
  if (it == object.end()) return Quote(key) + " is missing";
  if (!it->is_string() || it->get<std::string>().empty()) return Quote(key) + " must be a non-empty text, not " + Shown(*it);
  out = it->get<std::string>();
  return std::nullopt;
}

// An optional number within [low, high] (above `low` when lowOpen).
std::optional<std::string> ReadNumber(const Json& object, std::string_view key, float low, float high, bool lowOpen,
                                      float& out) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  const std::string range = lowOpen ? "above " + Json(low).dump() + " and at most " + Json(high).dump()
                                    : "from " + Json(low).dump() + " to " + Json(high).dump();
  if (!it->is_number()) return Quote(key) + " must be a number " + range + ", not " + Shown(*it);
  const double v = it->get<double>();
  if (!std::isfinite(v) || v > high || (lowOpen ? v <= low : v < low))
    return Quote(key) + " must be a number " + range + ", not " + Shown(*it);
  out = static_cast<float>(v);
  return std::nullopt;
}

std::optional<std::string> ReadSound(const Json& entry, Sound& s) {
  if (!entry.is_object()) return "a sound must be an object, not " + std::string(entry.type_name());
  if (auto p = OnlyKeys(entry, {"name", "clip", "volume", "volumeVariance", "pitch", "pitchVariance", "loop"})) return p;
  if (auto p = ReadText(entry, "name", s.name)) return p;
  if (auto p = ReadText(entry, "clip", s.clip)) return p;
  if (auto p = ReadNumber(entry, "volume", 0.0f, 1.0f, false, s.volume)) return p;
  if (auto p = ReadNumber(entry, "volumeVariance", 0.0f, 1.0f, false, s.volumeVariance)) return p;
  if (auto p = ReadNumber(entry, "pitch", 0.0f, 3.0f, true, s.pitch)) return p;
  if (auto p = ReadNumber(entry, "pitchVariance", 0.0f, 1.0f, false, s.pitchVariance)) return p;
  if (const auto loop = entry.find("loop"); loop != entry.end()) {
    if (!loop->is_boolean()) return "'loop' must be true or false, not " + Shown(*loop);
    s.loop = loop->get<bool>();
  }
  return std::nullopt;
}

std::optional<std::string> ReadFootsteps(const Json& entry, FootstepSet& set) {
  if (!entry.is_object()) return "a footstep set must be an object, not " + std::string(entry.type_name());
  if (auto p = OnlyKeys(entry, {"clips", "soundRange"})) return p;
  const auto clips = entry.find("clips");
  if (clips == entry.end() || !clips->is_array() || clips->empty()) return "'clips' must be a list of one clip or more";
  for (std::size_t i = 0; i < clips->size(); ++i) {
    const Json& c = (*clips)[i];
    if (!c.is_string() || c.get<std::string>().empty())
      return "clips[" + std::to_string(i) + "] must be a non-empty text, not " + Shown(c);
    set.clips.push_back(c.get<std::string>());
  }
  return ReadNumber(entry, "soundRange", 0.0f, 100.0f, false, set.soundRange);
}

std::optional<std::string> ReadTable(const Json& root, SoundTable& table) {
  if (!root.is_object()) return "the table must be an object";
  if (auto p = OnlyKeys(root, {"mixerGroup", "sounds", "footsteps"})) return p;
  if (auto p = ReadText(root, "mixerGroup", table.mixerGroup)) return p;

  const auto sounds = root.find("sounds");
  if (sounds == root.end() || !sounds->is_array()) return "'sounds' must be a list of sounds";
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < sounds->size(); ++i) {
    Sound s;
    const std::string place = "sounds[" + std::to_string(i) + "]: ";
    if (auto p = ReadSound((*sounds)[i], s)) return place + *p;
    // Lookups take the first of a name, so a second one could never play.
    if (!names.insert(s.name).second) return place + "the name \"" + s.name + "\" is already used";
    table.sounds.push_back(std::move(s));
  }

  const auto footsteps = root.find("footsteps");
  if (footsteps == root.end()) return std::nullopt;
  if (!footsteps->is_object()) return "'footsteps' must map an owner to its footstep set";
  for (const auto& item : footsteps->items()) {
    FootstepSet set;
    if (auto p = ReadFootsteps(item.value(), set)) return "footsteps." + item.key() + ": " + *p;
    table.footsteps.emplace(item.key(), std::move(set));
  }
  return std::nullopt;
}

}  // namespace

bool ParseSoundTable(std::string_view json, SoundTable& out, std::string& error) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    if (const auto tag = what.find("] "); tag != std::string::npos) what = what.substr(tag + 2);
    error = "not valid JSON: " + what;
    return false;
  }
  SoundTable table;
  if (auto p = ReadTable(root, table)) {
    error = *p;
    return false;
  }
  out = std::move(table);
  return true;
}

bool LoadSoundTable(const std::filesystem::path& file, SoundTable& out, std::string& error) {
  const auto text = ReadTextFile(file);
  if (!text) {
    error = file.string() + ": cannot be read";
    return false;
  }
  if (!ParseSoundTable(*text, out, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace stackup
