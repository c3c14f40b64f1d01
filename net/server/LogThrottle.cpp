/*
 * Writes up to perWindow_ lines per window and counts the rest, which Tick reports in one line
 * once the window is over.
 */
#include "net/server/LogThrottle.h"

namespace stackup::net {

void LogThrottle::Tick(const LogSink& log, std::uint64_t nowMs) {
  if (!started_ || nowMs - windowStart_ < windowMs_) return;
  if (held_ > 0) {
    log(std::to_string(held_) + " more " + kind_ + " lines suppressed in the last " + std::to_string(windowMs_) +
        " ms");
  }
  held_ = 0;
  written_ = 0;
  windowStart_ = nowMs;
}

void LogThrottle::Write(const LogSink& log, std::uint64_t nowMs, std::string_view line) {
  if (!started_) {
    started_ = true;
    windowStart_ = nowMs;
  }
  // Closes an expired window first, so its summary precedes this line, which then counts towards
  // the new window.
  Tick(log, nowMs);
  if (written_ < perWindow_) {
    ++written_;
    log(line);
    return;
  }
  ++held_;
  ++suppressedTotal_;
}

}  // namespace stackup::net
