/*
 * Computes 2D gradient noise from a permutation table built at compile time. PerlinNoise finds the
 * grid cell of the point, hashes its four corners through the table, and blends their gradients
 * with a smoothed weight.
 */
#include "engine/fx/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace stackup {

namespace {

// A fixed shuffle of 0..255, doubled so lookups never wrap (a constant table, same for all).
constexpr std::array<std::uint8_t, 512> MakePermutation() {
  std::array<std::uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::uint32_t s = 0x9E3779B9u;
  for (int i = 255; i > 0; --i) {
    s = s * 1664525u + 1013904223u;
    const int j = static_cast<int>((s >> 8) % static_cast<std::uint32_t>(i + 1));
    const std::uint8_t t = p[static_cast<std::size_t>(i)];
    p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(j)];
    p[static_cast<std::size_t>(j)] = t;
  }
  std::array<std::uint8_t, 512> out{};
  for (int i = 0; i < 512; ++i) out[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i & 255)];
  return out;
}

constexpr std::array<std::uint8_t, 512> kPerm = MakePermutation();

// Its slope is 0 at both 0 and 1, so neighbouring cells join without a kink; Fade(0.5) is 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Grad(std::uint8_t hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float PerlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  // The mask also wraps negative cells: x = -0.25 has floor -1, which gives xi 255 and a remainder
  // of 0.75.
  const int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
  x -= fx;
  y -= fy;
  const float u = Fade(x), v = Fade(y);
  auto at = [](int i) { return kPerm[static_cast<std::size_t>(i)]; };
  // Both sums are at most 255 + 255 = 510, so the a + 1 and b + 1 lookups below stay inside the
  // 512 entries.
  const int a = at(xi) + yi, b = at(xi + 1) + yi;
  return Mix(Mix(Grad(at(a), x, y), Grad(at(b), x - 1, y), u),
             Mix(Grad(at(a + 1), x, y - 1), Grad(at(b + 1), x - 1, y - 1), u), v);
}

}  // namespace stackup
