#pragma once
// The World's debug console. Lines are kept so tests and tools can read them; a program
// may also echo them to stderr.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stackup {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::uint64_t frame;
  std::string text;
};

class Log {
 public:
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warn(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);

  const std::vector<LogLine>& Lines() const { return lines_; }
  // How many lines contain `needle`.
  std::size_t Count(std::string_view needle) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  void Clear() { lines_.clear(); }
  // Echo every new line to stderr (programs turn this on; tests leave it off).
  void SetEcho(bool echo) { echo_ = echo; }
  // Keep at most this many lines (oldest dropped), so a long run stays bounded.
  void SetCapacity(std::size_t n) { capacity_ = n; }
  void SetFrame(std::uint64_t frame) { frame_ = frame; }

 private:
  std::vector<LogLine> lines_;
  std::size_t capacity_ = 10000;
  std::uint64_t frame_ = 0;
  bool echo_ = false;
};

}  // namespace stackup
