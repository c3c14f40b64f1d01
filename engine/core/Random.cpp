#include "engine/core/Random.h"

#include <cmath>

namespace stackup {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  s_[0] = SplitMix(seed);
  s_[1] = SplitMix(seed);
}

// xoroshiro128+: fast, small state, good enough for gameplay.
std::uint32_t Random::NextU32() {
  const std::uint64_t s0 = s_[0];
  std::uint64_t s1 = s_[1];
  const std::uint64_t r = s0 + s1;
  s1 ^= s0;
  s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  s_[1] = (s1 << 37) | (s1 >> 27);
  return static_cast<std::uint32_t>(r >> 32);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(a + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextU32()) * span) >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float a, float b) {
  const float span = b - a;
  const float v = Value();
  if (std::isfinite(span)) return a + span * v;
  // Ends too far apart for their distance to be a float (or not finite themselves).
  return static_cast<float>(a + (static_cast<double>(b) - a) * v);
}

Vec3 Random::OnUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float t = Range(0.0f, 2.0f * mathf::kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(t), r * std::sin(t), z};
}

Vec3 Random::InsideUnitSphere() {
  // Points of the cube that fall in the ball: evenly spread, no sines or cube roots, about
  // two tries each (the cap is never reached in practice).
  for (int tries = 0; tries < 64; ++tries) {
    const Vec3 v{2.0f * Value() - 1.0f, 2.0f * Value() - 1.0f, 2.0f * Value() - 1.0f};
    if (v.SqrMagnitude() <= 1.0f) return v;
  }
  return {};
}

Vec2 Random::InsideUnitCircle() {
  const float t = Range(0.0f, 2.0f * mathf::kPi);
  const float r = std::sqrt(Value());
  return {r * std::cos(t), r * std::sin(t)};
}

Quat Random::Rotation() {
  const float u1 = Value(), u2 = Range(0.0f, 2.0f * mathf::kPi), u3 = Range(0.0f, 2.0f * mathf::kPi);
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}

}  // namespace stackup
