/*
 * Turns JSON text into checked values, or into one message that names the file, line and key path
 * of the trouble. ReadContentText loads and parses a file; ContentObject and the ReadValue
 * overloads then take the tree apart and report through ContentReader::Fail. Only the first
 * failure is kept, so reading may go on after one without burying the cause. ContentObject notes
 * each key it is asked for, which is why Finish has to come last: it rejects whatever was not
 * noted.
 */
#include "engine/core/ContentReader.h"

#include <cmath>
#include <cstdint>

#include "engine/core/TextFile.h"

namespace stackup {

// Returns a longer copy and leaves this path alone, so one parent path serves all its children.
ContentPath ContentPath::Key(std::string_view key) const {
  ContentPath p = *this;
  p.steps.emplace_back(std::string(key));
  return p;
}

ContentPath ContentPath::At(std::size_t index) const {
  ContentPath p = *this;
  p.steps.emplace_back(index);
  return p;
}

std::string ContentPath::Dotted() const {
  std::string out;
  for (const JsonStep& s : steps) {
    // Keys are joined by dots and indices attach directly: the steps "items", 2, "name" give
    // items[2].name.
    if (const std::string* key = std::get_if<std::string>(&s)) {
      if (!out.empty()) out += '.';
      out += *key;
    } else {
      out += '[' + std::to_string(std::get<std::size_t>(s)) + ']';
    }
  }
  return out;
}

const char* JsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::null: return "null";
    default: return "something else";
  }
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The result is false in every case, so a reader can report and give up in one return statement.
bool ContentReader::Fail(const ContentPath& path, std::string problem) {
  if (!failed_) {
    failed_ = true;
    path_ = path;
    problem_ = std::move(problem);
  }
  return false;
}

std::string ContentReader::Message() const {
  std::string out(file_);
  // The line is worked out only now, by following the path through the text again, so reading need
  // not track positions. If the path is not found there, the message goes without a line.
  const std::size_t offset = LocateJsonValue(text_, path_.steps);
  if (offset != std::string_view::npos) out += ":" + std::to_string(PositionOfOffset(text_, offset).line);
  out += ": ";
  if (!path_.steps.empty()) out += path_.Dotted() + ": ";
  return out + problem_;
}

namespace {

const char* const kOutOfRange = "number out of range";

}  // namespace

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, double& out, Range<double> range) {
  if (!j.is_number()) return r.Fail(p, std::string("expected a number, found ") + JsonKindName(j));
  const double v = j.get<double>();
  // Both ends of the range are allowed. On failure out keeps its old value, which holds for the
  // other overloads too.
  if (!std::isfinite(v) || v < range.min || v > range.max) return r.Fail(p, kOutOfRange);
  out = v;
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, float& out, Range<double> range) {
  // The range is tested on the double, before narrowing, so the stored float can differ from the
  // tested number by rounding.
  double v = 0;
  if (!ReadValue(r, j, p, v, range)) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, long long& out, Range<long long> range) {
  // A number written with a fraction, even 2.0, is stored as floating point and so is refused
  // here.
  if (!j.is_number_integer())
    return r.Fail(p, std::string("expected a whole number, found ") + JsonKindName(j));
  const auto outOfRange = [&] { return r.Fail(p, kOutOfRange); };
  // Read as signed, a number above the signed range would wrap round to a small negative one.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    // A negative maximum is tested first, because cast to unsigned it would become huge and let
    // every value through.
    if (range.max < 0 || u > static_cast<std::uint64_t>(range.max)) return outOfRange();
  }
  const auto v = j.get<long long>();
  if (v < range.min || v > range.max) return outOfRange();
  out = v;
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, int& out, Range<long long> range) {
  // Whatever range the caller gives is cut down to that of int, so the cast below cannot overflow:
  // 3000000000 is refused even if the caller would allow it.
  range.min = std::max<long long>(range.min, std::numeric_limits<int>::min());
  range.max = std::min<long long>(range.max, std::numeric_limits<int>::max());
  long long v = 0;
  if (!ReadValue(r, j, p, v, range)) return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, bool& out) {
  if (!j.is_boolean()) return r.Fail(p, std::string("expected true or false, found ") + JsonKindName(j));
  out = j.get<bool>();
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, std::string& out) {
  if (!j.is_string()) return r.Fail(p, std::string("expected a text, found ") + JsonKindName(j));
  out = j.get<std::string>();
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, Vec3& out, Range<double> range) {
  if (!j.is_array() || j.size() != 3) return r.Fail(p, "expected [x, y, z]");
  // Filled aside so that a bad third number does not leave out half written. The failure names the
  // element, as in [2].
  float v[3];
  for (std::size_t i = 0; i < 3; ++i)
    if (!ReadValue(r, j[i], p.At(i), v[i], range)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadValue(ContentReader& r, const Json& j, const ContentPath& p, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return r.Fail(p, "expected [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
  float v[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!ReadValue(r, j[i], p.At(i), v[i])) return false;
    if (v[i] < 0 || v[i] > 1) return r.Fail(p.At(i), "colour components are 0 to 1");
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

ContentObject::ContentObject(ContentReader& r, const Json& j, ContentPath path)
    : r_(r), j_(j), path_(std::move(path)) {
  // Fail runs only when the value is not an object, and its false becomes ok_. Get and Has then
  // find nothing and add no further failure.
  ok_ = j_.is_object() || r_.Fail(path_, std::string("expected an object, found ") + JsonKindName(j_));
}

bool ContentObject::Has(std::string_view key) {
  // Noted even when the key is absent, so an optional key also appears in Finish's list of known
  // ones.
  known_.emplace(key);
  return ok_ && j_.contains(key);
}

const Json* ContentObject::Get(std::string_view key, bool required) {
  known_.emplace(key);
  if (!ok_) return nullptr;
  const auto it = j_.find(key);
  if (it == j_.end()) {
    // Reported at the object's own path, since a missing key has no place in the text to point to.
    if (required) r_.Fail(path_, "missing key " + Quoted(key));
    return nullptr;
  }
  return &*it;
}

bool ContentObject::Finish() {
  if (!ok()) return false;
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    if (known_.count(it.key()) == 0) {
      std::string known;
      // Listing the accepted keys makes a typing error easy to spot: unknown key "clip" (known
      // here: clips).
      for (const std::string& k : known_) known += (known.empty() ? "" : ", ") + k;
      return r_.Fail(path_.Key(it.key()), "unknown key " + Quoted(it.key()) + " (known here: " + known + ")");
    }
  }
  return true;
}

namespace {

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> the
// part after the position, which is what a person needs.
std::string SyntaxProblem(const char* what) {
  std::string_view w(what);
  const std::size_t column = w.find("column ");
  if (column != std::string_view::npos) {
    const std::size_t colon = w.find(": ", column);
    if (colon != std::string_view::npos) return std::string(w.substr(colon + 2));
  }
  // Without a column in the text, only the library's bracketed id is cut off; if that is absent
  // too, the whole text is kept.
  const std::size_t bracket = w.find("] ");
  return std::string(bracket != std::string_view::npos ? w.substr(bracket + 2) : w);
}

}  // namespace

LoadStatus ParseContent(std::string_view text, std::string_view file, Json& out) {
  try {
    out = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The error's byte is 1-based and points at the last character read.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    const TextPosition pos = PositionOfOffset(text, offset);
    return LoadStatus::Fail(std::string(file) + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) +
                            ": " + SyntaxProblem(e.what()),
                            LoadProblem::Syntax);
  } catch (const Json::exception& e) {
    // A number too large for a double ("1e999") is not a syntax error to the library but still
    // no value we can use; its text is quoted in the problem, so the line is found from it.
    const std::string problem = SyntaxProblem(e.what());
    std::string where = std::string(file);
    // From a problem quoting '1e999' this takes 1e999 and looks for its first occurrence in the
    // text. Without two separate quote marks, or without a match, the message names only the file.
    const std::size_t open = problem.find('\''), close = problem.rfind('\'');
    if (open != std::string::npos && close > open) {
      const std::size_t at = text.find(problem.substr(open + 1, close - open - 1));
      if (at != std::string_view::npos) {
        const TextPosition pos = PositionOfOffset(text, at);
        where += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
      }
    }
    return LoadStatus::Fail(where + ": " + problem, LoadProblem::Syntax);
  }
  return {};
}

LoadStatus ReadContentText(const std::filesystem::path& path, std::string_view what, std::string& text, Json& root) {
  auto bytes = ReadTextFile(path);
  if (!bytes) return LoadStatus::Fail(path.string() + ": cannot open the " + std::string(what), LoadProblem::Unreadable);
  // The caller gets the text as well as the tree, because line numbers for later failures are
  // looked up in it. It is set before parsing, so it is filled even when the syntax is bad.
  text = std::move(*bytes);
  return ParseContent(text, path.string(), root);
}

}  // namespace stackup
