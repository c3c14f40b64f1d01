#include "engine/core/JsonLocator.h"

namespace stackup {

namespace {

// A forward scan over text that is known to be valid JSON.
class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}

  std::size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Skip() { ++pos_; }

  void Space() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
  }

  // A string literal; its raw contents (escapes kept as written, except \" and \\) in *out.
  bool String(std::string* out) {
    if (Peek() != '"') return false;
    ++pos_;
    while (!AtEnd()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c == '\\' && !AtEnd()) {
        const char e = text_[pos_++];
        if (out) {
          if (e == '"' || e == '\\' || e == '/') out->push_back(e);
          else out->append({'\\', e});
        }
        continue;
      }
      if (out) out->push_back(c);
    }
    return false;
  }

  // One value, skipped. Containers are skipped by counting brackets outside strings rather
  // than by recursion: a file may nest far deeper than the call stack, and the text has
  // already been read as valid JSON, so the brackets match.
  bool Value() {
    Space();
    const char c = Peek();
    if (c == '"') return String(nullptr);
    if (c == '{' || c == '[') {
      std::size_t depth = 0;
      while (!AtEnd()) {
        const char d = Peek();
        if (d == '"') {
          if (!String(nullptr)) return false;
          continue;
        }
        Skip();
        if (d == '{' || d == '[') ++depth;
        else if ((d == '}' || d == ']') && --depth == 0) return true;
      }
      return false;
    }
    // number, true, false, null
    const std::size_t start = pos_;
    while (!AtEnd() && Peek() != ',' && Peek() != '}' && Peek() != ']' && Peek() != ' ' && Peek() != '\n' &&
           Peek() != '\r' && Peek() != '\t')
      ++pos_;
    return pos_ > start;
  }

  // Leaves the scan at the value of member `key` of the object that starts here.
  bool Member(const std::string& key) {
    Space();
    if (Peek() != '{') return false;
    Skip();
    while (true) {
      Space();
      std::string name;
      if (!String(&name)) return false;
      Space();
      if (Peek() != ':') return false;
      Skip();
      Space();
      if (name == key) return true;
      if (!Value()) return false;
      Space();
      if (Peek() != ',') return false;
      Skip();
    }
  }

  // Leaves the scan at element `index` of the array that starts here.
  bool Element(std::size_t index) {
    Space();
    if (Peek() != '[') return false;
    Skip();
    for (std::size_t i = 0;; ++i) {
      Space();
      if (Peek() == ']') return false;
      if (i == index) return true;
      if (!Value()) return false;
      Space();
      if (Peek() != ',') return false;
      Skip();
    }
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::size_t LocateJsonValue(std::string_view text, const std::vector<JsonStep>& steps) {
  Scan scan(text);
  for (const JsonStep& step : steps) {
    const bool found = std::holds_alternative<std::string>(step) ? scan.Member(std::get<std::string>(step))
                                                                 : scan.Element(std::get<std::size_t>(step));
    if (!found) return std::string_view::npos;
  }
  scan.Space();
  return scan.pos();
}

TextPosition PositionOfOffset(std::string_view text, std::size_t offset) {
  TextPosition p;
  const std::size_t end = offset < text.size() ? offset : text.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

}  // namespace stackup
