#pragma once
// The one strict reader for the game's data files (maps, tables, graphs, settings).
//
// A loader parses the text with ReadContent (or ParseContent for text already in memory),
// then walks the document with ContentObject: every member is read by name with its kind
// checked (a number is not a text, a whole number is not 2.5), numbers are range checked,
// and Finish() refuses members nobody asked for. The first problem wins and becomes one
// message `file:line: path: problem`, e.g.
//   content/maps/food_court.json:212: hostiles[3].template: unknown hostile template "EnemyRPG"
// Later reads still run but change nothing, so a loader reads straight through and checks
// the reader once at the end. Nothing is thrown and nothing recurses on the document's depth.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/JsonLocator.h"
#include "engine/core/LoadStatus.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

using Json = nlohmann::json;

// Where a value sits: the steps from the root, printed as "hostiles[3].template".
struct ContentPath {
  std::vector<JsonStep> steps;

  ContentPath Key(std::string_view key) const;
  ContentPath At(std::size_t index) const;
  std::string Dotted() const;
};

// "an object", "a text", "a number", ... for messages.
const char* JsonKindName(const Json& j);
// The text in double quotes, for messages.
std::string Quoted(std::string_view s);

// Keeps the first problem found and turns it into the file's message.
class ContentReader {
 public:
  ContentReader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  // Records the problem unless one is already recorded; always false, so `return r.Fail(...)`.
  bool Fail(const ContentPath& path, std::string problem);
  bool failed() const { return failed_; }
  // `file:line: path: problem` (the line when the value is in the text, the path when not root).
  std::string Message() const;
  LoadStatus Status() const { return failed_ ? LoadStatus::Fail(Message()) : LoadStatus{}; }
  std::string_view file() const { return file_; }

 private:
  std::string_view text_;
  std::string_view file_;
  bool failed_ = false;
  ContentPath path_;
  std::string problem_;
};

// Range of a number; the default keeps a float far from overflow and an int far from wrapping.
template <class T>
struct Range {
  T min;
  T max;
};
inline constexpr Range<double> kAnyNumber{-1e7, 1e7};
inline constexpr Range<long long> kAnyWhole{-1000000, 1000000};

// Single values; each fails with a message naming what was expected and what was found.
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, double& out, Range<double> range = kAnyNumber);
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, float& out, Range<double> range = kAnyNumber);
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, long long& out,
               Range<long long> range = kAnyWhole);
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, int& out, Range<long long> range = kAnyWhole);
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, bool& out);
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, std::string& out);
// [x, y, z], each component in `range`.
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, Vec3& out, Range<double> range = kAnyNumber);
// [r, g, b] or [r, g, b, a], each 0 to 1.
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, Color& out);

template <class T>
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, std::optional<T>& out) {
  T v{};
  if (!ReadValue(r, j, p, v)) return false;
  out = std::move(v);
  return true;
}

template <class T>
bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, std::vector<T>& out) {
  if (!j.is_array()) return r.Fail(p, std::string("expected an array, found ") + JsonKindName(j));
  std::vector<T> values(j.size());
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!ReadValue(r, j[i], p.At(i), values[i])) return false;
  out = std::move(values);
  return true;
}

// An object whose members are read by name; Finish() rejects members nobody asked for.
class ContentObject {
 public:
  ContentObject(ContentReader& r, const Json& j, ContentPath path);

  bool ok() const { return ok_ && !r_.failed(); }
  const ContentPath& path() const { return path_; }
  ContentReader& reader() { return r_; }
  const Json& json() const { return j_; }
  bool Has(std::string_view key);
  // The member, or nullptr (with a failure when required).
  const Json* Get(std::string_view key, bool required);
  // Fails at this object's member `key`.
  bool FailAt(std::string_view key, std::string problem) { return r_.Fail(path_.Key(key), std::move(problem)); }

  template <class T, class... RangeArg>
  bool Req(std::string_view key, T& out, RangeArg... range) {
    const Json* v = Get(key, true);
    return v && ReadValue(r_, *v, path_.Key(key), out, range...);
  }
  // Leaves `out` as it is when the member is absent.
  template <class T, class... RangeArg>
  bool Opt(std::string_view key, T& out, RangeArg... range) {
    const Json* v = Get(key, false);
    return !v || ReadValue(r_, *v, path_.Key(key), out, range...);
  }
  // A member that is an object: fn(ContentObject&) reads it (and calls Finish).
  template <class Fn>
  bool Child(std::string_view key, bool required, Fn&& fn) {
    const Json* v = Get(key, required);
    if (!v) return ok();
    ContentObject child(r_, *v, path_.Key(key));
    if (child.ok()) fn(child);
    return ok();
  }
  // A member that is an array: fn(const Json& element, const ContentPath& path) per element.
  template <class Fn>
  bool EachOf(std::string_view key, bool required, Fn&& fn) {
    const Json* arr = Get(key, required);
    if (!arr) return ok();
    const ContentPath p = path_.Key(key);
    if (!arr->is_array()) return r_.Fail(p, std::string("expected an array, found ") + JsonKindName(*arr));
    for (std::size_t i = 0; i < arr->size() && !r_.failed(); ++i) fn((*arr)[i], p.At(i));
    return ok();
  }
  // A member that is an object used as a map: fn(key, const Json& value, const ContentPath& path).
  template <class Fn>
  bool EachMember(std::string_view key, bool required, Fn&& fn) {
    const Json* obj = Get(key, required);
    if (!obj) return ok();
    const ContentPath p = path_.Key(key);
    if (!obj->is_object()) return r_.Fail(p, std::string("expected an object, found ") + JsonKindName(*obj));
    for (auto it = obj->begin(); it != obj->end() && !r_.failed(); ++it) fn(it.key(), it.value(), p.Key(it.key()));
    return ok();
  }
  // A text member that must be one of `names`; its value is stored in `out`.
  template <class E>
  bool Enum(std::string_view key, bool required, std::initializer_list<std::pair<std::string_view, E>> names, E& out) {
    std::string text;
    if (!(required ? Req(key, text) : Opt(key, text))) return false;
    if (!Has(key)) return true;
    for (const auto& [name, value] : names) {
      if (name == text) {
        out = value;
        return true;
      }
    }
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
    return FailAt(key, "unknown " + std::string(key) + " " + Quoted(text) + " (one of: " + known + ")");
  }

  // Every member must have been asked for.
  bool Finish();

 private:
  ContentReader& r_;
  const Json& j_;
  ContentPath path_;
  bool ok_ = false;
  std::set<std::string, std::less<>> known_;
};

// Parses `text` (from `file`, used in messages only). A syntax error gives `file:line:column: problem`.
LoadStatus ParseContent(std::string_view text, std::string_view file, Json& out);

// Reads the file whole and parses it; a file that cannot be read gives
// `path: cannot open the <what>` ("map file", "gun table", ...).
LoadStatus ReadContentText(const std::filesystem::path& path, std::string_view what, std::string& text, Json& root);

// Reads `path`, parses it and calls read(ContentReader&, const Json& root); the status is the
// first problem of the read, the parse or of `read`.
template <class Fn>
LoadStatus ReadContent(const std::filesystem::path& path, std::string_view what, Fn&& read) {
  std::string text;
  Json root;
  if (LoadStatus s = ReadContentText(path, what, text, root); !s) return s;
  const std::string file = path.string();
  ContentReader reader(text, file);
  read(reader, root);
  return reader.Status();
}

// For text already in memory (tests, fuzzers, embedded defaults).
template <class Fn>
LoadStatus ReadContentFromText(std::string_view text, std::string_view file, Fn&& read) {
  Json root;
  if (LoadStatus s = ParseContent(text, file, root); !s) return s;
  ContentReader reader(text, file);
  read(reader, root);
  return reader.Status();
}

// The usual loader: read(ContentReader&, const Json& root, T& value) fills a copy of `start`,
// and `out` takes it only when the whole file read, so a bad file changes nothing.
template <class T, class Fn>
LoadStatus ReadContentInto(const std::filesystem::path& path, std::string_view what, T start, T& out, Fn&& read) {
  LoadStatus s = ReadContent(path, what, [&](ContentReader& r, const Json& root) { read(r, root, start); });
  if (s) out = std::move(start);
  return s;
}
template <class T, class Fn>
LoadStatus ReadContentFromTextInto(std::string_view text, std::string_view file, T start, T& out, Fn&& read) {
  LoadStatus s = ReadContentFromText(text, file, [&](ContentReader& r, const Json& root) { read(r, root, start); });
  if (s) out = std::move(start);
  return s;
}

}  // namespace stackup
