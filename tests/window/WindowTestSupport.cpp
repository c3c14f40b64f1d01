/*
 * Steps a game window frame by frame and turns what it draws into numbers a test can bound.
 * RunUntil brings the game to a moment, CaptureNext draws one more frame and hands it back, and
 * the pixel functions reduce such captures to counts, means or fractions. They read four bytes per
 * pixel, the layout ReadPng also produces, so saved screenshots can be measured like live frames.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace stackup::test {

int DistinctColours(const gl::Capture& c) {
  std::set<int> colours;
  // Dropping the low three bits merges near shades: 8 and 15 both become 1, while 16 becomes 2.
  for (std::size_t i = 0; i + 3 < c.rgba.size(); i += 4)
    colours.insert((c.rgba[i] >> 3) << 10 | (c.rgba[i + 1] >> 3) << 5 | (c.rgba[i + 2] >> 3));
  return static_cast<int>(colours.size());
}

int LuminanceRange(const gl::Capture& c) {
  int lo = 255, hi = 0;
  for (std::size_t i = 0; i + 3 < c.rgba.size(); i += 4) {
    const int l = (c.rgba[i] * 30 + c.rgba[i + 1] * 59 + c.rgba[i + 2] * 11) / 100;
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  return hi - lo;
}

double DifferingFraction(const gl::Capture& a, const gl::Capture& b, int x0, int y0, int x1, int y1) {
  // Mismatched sizes count as wholly different, so a check for sameness cannot pass on them.
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
  if (x1 < 0) x1 = a.width;
  if (y1 < 0) y1 = a.height;
  long differing = 0, total = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x) {
      const std::uint8_t *p = a.at(x, y), *q = b.at(x, y);
      ++total;
      // A channel gap of 24 still counts as equal and 25 does not; alpha is ignored.
      if (std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24) ++differing;
    }
  // A rectangle that clips to nothing yields 0, which reads as unchanged.
  return total ? static_cast<double>(differing) / static_cast<double>(total) : 0.0;
}

double MeanChannel(const gl::Capture& c, int channel, int x0, int y0, int x1, int y1) {
  double sum = 0;
  long n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, c.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, c.width); ++x, ++n) sum += c.at(x, y)[channel];
  return n ? sum / static_cast<double>(n) : 0.0;
}

void KeepShot(const gl::Capture& c, const std::string& name) {
  const char* dir = std::getenv("STACKUP_WINDOW_SHOTS");
  if (!dir || !*dir) return;
  std::string error;
  EXPECT_TRUE(gl::WritePng(c, std::string(dir) + "/" + name + ".png", error)) << error;
}

gl::Capture ReadPng(const std::string& path) {
  gl::Capture c;
  int channels = 0;
  // The final 4 forces RGBA output whatever the file holds; channels receives the file's own
  // count.
  stbi_uc* pixels = stbi_load(path.c_str(), &c.width, &c.height, &channels, 4);
  if (!pixels) return {};
  c.rgba.assign(pixels, pixels + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
  stbi_image_free(pixels);
  return c;
}

std::unique_ptr<gl::WindowClient> OpenTestWindow(const std::string& map) {
  WindowOptions o;
  o.map = map;
  o.prefs = ":memory:";
  o.lockstep = true;
  std::string error;
  std::unique_ptr<gl::WindowClient> client = gl::WindowClient::Open(o, error);
  EXPECT_TRUE(client) << error;
  return client;
}

// The target is absolute, so a relative wait adds gameSeconds() first. The 1e-9 slack keeps
// rounding in the clock from costing an extra frame. A failed frame ends only this function, and
// the calling test carries on.
void RunUntil(gl::WindowClient& client, double seconds) {
  while (client.gameSeconds() + 1e-9 < seconds) ASSERT_TRUE(client.Frame());
}

gl::Capture CaptureNext(gl::WindowClient& client) {
  // The request must precede Frame(), which draws the picture to be captured.
  client.RequestCapture();
  EXPECT_TRUE(client.Frame());
  return client.lastCapture();
}

}  // namespace stackup::test
