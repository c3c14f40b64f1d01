#pragma once
// Keeps one kind of log line from flooding the log: at most `perWindow` lines per window
// get through; once a window that held lines back is over, one line says how many.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/server/ServerSink.h"

namespace stackup::net {

class LogThrottle {
 public:
  LogThrottle(std::string kind, std::size_t perWindow, std::uint64_t windowMs)
      : kind_(std::move(kind)), perWindow_(perWindow), windowMs_(windowMs) {}

  // Write `line` unless this kind has had its share of the current window.
  void Write(const LogSink& log, std::uint64_t nowMs, std::string_view line);
  // Report what was held back once its window is over; call now and then.
  void Tick(const LogSink& log, std::uint64_t nowMs);
  std::uint64_t suppressed() const { return suppressedTotal_; }

 private:
  std::string kind_;
  std::size_t perWindow_;
  std::uint64_t windowMs_;
  std::uint64_t windowStart_ = 0;
  bool started_ = false;
  std::size_t written_ = 0;
  std::uint64_t held_ = 0;
  std::uint64_t suppressedTotal_ = 0;
};

}  // namespace stackup::net
