#pragma once
// One live particle of a ParticleSystem, in world space: what a renderer needs to draw it.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

struct Particle {
  Vec3 position;
  Vec3 velocity;       // metres per second
  float size = 0.1f;   // metres across
  Color color;         // this frame's colour (alpha fades it)
  float age = 0.0f;    // seconds since birth
  float lifetime = 1.0f;
};

// How a renderer blends a system's particles over the scene: flashes and sparks add light,
// smoke and dust cover what is behind them.
enum class ParticleBlend : std::uint8_t { Alpha, Additive };

}  // namespace stackup
