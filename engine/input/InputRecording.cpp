/*
 * Converts input recordings to and from a line-based text form and moves that text through files.
 * Writing emits a header line, one line per change and a closing line that carries the frame
 * count. Parsing walks the lines in order, checks them against the state built up so far, and
 * stops at the first problem with its line number. Loading and saving only wrap these two with
 * file access, so the format rules live in the writer and the parser.
 */
#include "engine/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/TextFile.h"

namespace stackup {
namespace {

constexpr std::string_view kMagic = "stackup-input";
constexpr int kVersion = 1;

// to_chars writes no terminator, so the string is cut at r.ptr.
std::string FormatFloat(float v) {
  char buf[32];
  // Shortest text that reads back to the same float.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Accepts text only when the whole of it is one number: "12x" fails because parsing stops before
// the end, and a value too large for T fails through r.ec.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The tokens are views into line, so they last only as long as the text behind it. Runs of spaces
// and tabs count as one separator, and trailing blanks add no empty token.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Tokens from `first` on, joined by single spaces ("Mouse X").
std::string Rest(const std::vector<std::string_view>& tokens, std::size_t first) {
  std::string out;
  for (std::size_t i = first; i < tokens.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += tokens[i];
  }
  return out;
}

// ParseInputRecording compares against these same words, so a change here must be made there too.
const char* Verb(InputChange::Kind kind) {
  switch (kind) {
    case InputChange::Kind::KeyDown: return "down";
    case InputChange::Kind::KeyUp: return "up";
    case InputChange::Kind::ButtonDown: return "press";
    case InputChange::Kind::ButtonUp: return "release";
    case InputChange::Kind::Axis: return "axis";
    case InputChange::Kind::Pointer: return "point";
  }
  return "?";
}

}  // namespace

std::string WriteInputRecording(const InputRecording& recording) {
  std::string out;
  out += std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
  out += "# frame down|up <key code> | press|release <button> | axis <value> <axis> | point <x> <y> | end\n";
  for (const InputChange& c : recording.changes) {
    out += std::to_string(c.frame);
    out += ' ';
    out += Verb(c.kind);
    out += ' ';
    switch (c.kind) {
      case InputChange::Kind::KeyDown:
      case InputChange::Kind::KeyUp: out += std::to_string(c.code); break;
      case InputChange::Kind::ButtonDown:
      case InputChange::Kind::ButtonUp: out += ButtonName(static_cast<Button>(c.code)); break;
      case InputChange::Kind::Axis:
        // The value goes before the name because an axis name may contain spaces; the parser takes
        // everything after the value as the name.
        out += FormatFloat(c.value);
        out += ' ';
        out += AxisName(static_cast<Axis>(c.code));
        break;
      case InputChange::Kind::Pointer:
        out += FormatFloat(c.value);
        out += ' ';
        out += FormatFloat(c.value2);
        break;
    }
    out += '\n';
  }
  // The count is one past the last frame index: three recorded frames, 0 to 2, end with "3 end".
  out += std::to_string(recording.frameCount) + " end\n";
  return out;
}

LoadStatus ParseInputRecording(std::string_view text, InputRecording& out) {
  // out is emptied first and filled only at the very end from rec, so a failure part-way leaves no
  // partial recording behind.
  out = {};
  InputRecording rec;
  InputFrame state;  // to refuse a press of what is already held: the file would not replay as recorded
  std::uint64_t lastFrame = 0;
  bool ended = false;
  int lineNo = 0;
  const auto fail = [&](const std::string& what) {
    return LoadStatus::Fail("line " + std::to_string(lineNo) + ": " + what);
  };

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    // Lets files with Windows line endings parse like the others.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> tokens = Split(line);

    // The header must be the very first line; a blank or comment line before it is refused.
    if (lineNo == 1) {
      int version = 0;
      if (tokens.size() != 2 || tokens[0] != kMagic || !ParseNumber(tokens[1], version)) {
        return fail("not an input recording (expected \"" + std::string(kMagic) + " " + std::to_string(kVersion) + "\")");
      }
      if (version != kVersion) {
        return fail("recording version " + std::to_string(version) + " is not supported (this build reads " +
                    std::to_string(kVersion) + ")");
      }
      continue;
    }
    // Skipped before the ended check, so blanks and comments may still follow the end line.
    if (tokens.empty() || tokens[0].front() == '#') continue;
    if (ended) return fail("text after the end line");

    std::uint64_t frame = 0;
    if (!ParseNumber(tokens[0], frame)) return fail("bad frame number '" + std::string(tokens[0]) + "'");
    // Equal frames pass, since one frame can hold several changes.
    if (frame < lastFrame) {
      return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
    }
    if (tokens.size() < 2) return fail("missing event after the frame number");
    const std::string_view verb = tokens[1];
    InputChange change;
    change.frame = frame;

    if (verb == "end") {
      if (tokens.size() != 2) return fail("unexpected text after 'end'");
      // The end frame is a count, so it must exceed the last change's index: a change in frame 9
      // needs at least "10 end". With no changes, "0 end" is accepted.
      if (!rec.changes.empty() && frame <= rec.changes.back().frame) {
        return fail("end frame " + std::to_string(frame) + " must come after the last change (frame " +
                    std::to_string(rec.changes.back().frame) + ")");
      }
      rec.frameCount = frame;
      ended = true;
      lastFrame = frame;
      continue;
    }
    if (verb == "down" || verb == "up") {
      if (tokens.size() != 3) return fail("expected one key code after '" + std::string(verb) + "'");
      int code = 0;
      if (!ParseNumber(tokens[2], code)) return fail("bad key code '" + std::string(tokens[2]) + "'");
      if (!IsKnownKeyCode(code)) return fail("unknown key code " + std::to_string(code));
      const bool down = verb == "down";
      const KeyCode key = static_cast<KeyCode>(code);
      // Downs and ups of a key must alternate, starting from released. Axis and pointer lines have
      // no such check, so repeats of them pass.
      if (state.key(key) == down) return fail("key " + std::to_string(code) + (down ? " is already down" : " is not down"));
      state.SetKey(key, down);
      change.kind = down ? InputChange::Kind::KeyDown : InputChange::Kind::KeyUp;
      change.code = code;
    } else if (verb == "press" || verb == "release") {
      if (tokens.size() != 3) return fail("expected one button name after '" + std::string(verb) + "'");
      const std::optional<Button> button = ButtonFromName(tokens[2]);
      if (!button) return fail("unknown button '" + std::string(tokens[2]) + "'");
      const bool down = verb == "press";
      if (state.button(*button) == down) {
        return fail("button " + std::string(tokens[2]) + (down ? " is already pressed" : " is not pressed"));
      }
      state.SetButton(*button, down);
      change.kind = down ? InputChange::Kind::ButtonDown : InputChange::Kind::ButtonUp;
      change.code = static_cast<int>(*button);
    } else if (verb == "axis") {
      if (tokens.size() < 4) return fail("expected a value and an axis name after 'axis'");
      float value = 0.0f;
      // from_chars also reads "inf" and "nan", so finiteness needs its own test.
      if (!ParseNumber(tokens[2], value) || !std::isfinite(value)) {
        return fail("bad axis value '" + std::string(tokens[2]) + "'");
      }
      // In "5 axis 0.5 Mouse X" the name is tokens 3 and 4, joined to "Mouse X".
      const std::string name = Rest(tokens, 3);
      const std::optional<Axis> axis = AxisFromName(name);
      if (!axis) return fail("unknown axis '" + name + "'");
      change.kind = InputChange::Kind::Axis;
      change.code = static_cast<int>(*axis);
      change.value = value;
    } else if (verb == "point") {
      if (tokens.size() != 4) return fail("expected x and y after 'point'");
      float x = 0.0f, y = 0.0f;
      if (!ParseNumber(tokens[2], x) || !std::isfinite(x)) return fail("bad pointer x '" + std::string(tokens[2]) + "'");
      if (!ParseNumber(tokens[3], y) || !std::isfinite(y)) return fail("bad pointer y '" + std::string(tokens[3]) + "'");
      change.kind = InputChange::Kind::Pointer;
      change.value = x;
      change.value2 = y;
    } else {
      return fail("unknown event '" + std::string(verb) + "'");
    }
    rec.changes.push_back(change);
    lastFrame = frame;
  }
  if (lineNo == 0) {
    lineNo = 1;
    return fail("empty file, not an input recording");
  }
  if (!ended) return fail("the recording stops without its end line (cut short?)");
  out = std::move(rec);
  return {};
}

LoadStatus LoadInputRecording(const std::filesystem::path& path, InputRecording& out) {
  out = {};
  const auto text = ReadTextFile(path);
  if (!text) return LoadStatus::Fail("cannot read " + path.string(), LoadProblem::Unreadable);
  if (LoadStatus s = ParseInputRecording(*text, out); !s) return LoadStatus::Fail(path.string() + ": " + s.message);
  return {};
}

bool SaveInputRecording(const std::filesystem::path& path, const InputRecording& recording, std::string& error) {
  // Binary mode keeps each newline as the single byte the writer put out.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << WriteInputRecording(recording);
  // Closing flushes the buffered text, so the one check below catches a failed open, write or
  // flush.
  file.close();
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace stackup
#include "engine/core/TextFile.h"
