/*
 * Appends lines stamped with the current frame, echoing them first if asked, and counts those
 * containing a text.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace stackup {

void Log::Write(LogLevel level, std::string text) {
  if (echo_) {
    static constexpr const char* kTag[] = {"info", "warn", "error"};
    std::fprintf(stderr, "[%llu %s] %s\n", static_cast<unsigned long long>(frame_),
                 kTag[static_cast<int>(level)], text.c_str());
  }
  // Drops a tenth plus one at once, so a full log does not shift the vector on every write: 10000
  // lines shrink to 8999.
  if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 10 + 1));
  lines_.push_back({level, frame_, std::move(text)});
}

std::size_t Log::Count(std::string_view needle) const {
  std::size_t n = 0;
  for (const auto& l : lines_)
    if (l.text.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace stackup
