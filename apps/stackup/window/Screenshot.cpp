/*
 * Reads the bound framebuffer into a tightly packed RGBA buffer, turns it so the top row comes
 * first, and writes such a buffer out as a PNG. The stb writer is compiled into this file with
 * static linkage, so its functions stay private here, and its warnings are silenced around the
 * include.
 */
#include "apps/stackup/window/Screenshot.h"

#include <cstring>

#include "apps/stackup/window/GlApi.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace stackup::gl {

Capture ReadFramebuffer(int width, int height) {
  Capture c;
  c.width = width;
  c.height = height;
  c.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Rows come without padding, which the buffer size above and the row swaps below count on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, c.rgba.data());
  // GL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> swap(row);
  // An odd height leaves the middle row in place: with 5 rows, 0 swaps with 4 and 1 with 3.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &c.rgba[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &c.rgba[static_cast<std::size_t>(height - 1 - y) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (std::size_t i = 3; i < c.rgba.size(); i += 4) c.rgba[i] = 255;  // the window is opaque
  return c;
}

bool WritePng(const Capture& c, const std::string& path, std::string& error) {
  // A default Capture is 0 x 0.
  if (c.width <= 0 || c.height <= 0) {
    error = "nothing was drawn yet";
    return false;
  }
  if (!stbi_write_png(path.c_str(), c.width, c.height, 4, c.rgba.data(), c.width * 4)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace stackup::gl
