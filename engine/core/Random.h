#pragma once
// The World's seeded random source. Integer ranges exclude the upper bound; real ranges
// include both ends. Every draw in the game comes from here so a run replays from its seed.
#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // a .. b-1; a when b <= a.
  int Range(int a, int b);
  // a .. b inclusive (either order).
  float Range(float a, float b);
  // 0 .. 1 inclusive.
  float Value();
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Vec2 InsideUnitCircle();
  Quat Rotation();
  std::uint32_t NextU32();

 private:
  std::uint64_t s_[2];
};

}  // namespace stackup
