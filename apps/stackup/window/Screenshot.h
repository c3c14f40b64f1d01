#pragma once
// Reading the finished frame back and writing it as a PNG (F12, --screenshot, tests).
#include <cstdint>
#include <string>
#include <vector>

namespace stackup::gl {

// RGBA pixels, rows from the top.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};

// The current GL framebuffer (what was drawn and not yet swapped).
Capture ReadFramebuffer(int width, int height);
// Write `capture` to `path`; false with the reason in `error`.
bool WritePng(const Capture& capture, const std::string& path, std::string& error);

}  // namespace stackup::gl
