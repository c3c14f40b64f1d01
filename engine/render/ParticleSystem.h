#pragma once
// An effect that emits short-lived particles: born at the emission rate (plus a burst at the
// start of each cycle) at the object's position, flying off along its forward axis within a
// cone, pulled by gravity, growing or shrinking and changing colour over their life, gone
// after `startLifetime` seconds. Particles live in world space in a store of `maxParticles`
// reserved once, so a frame allocates nothing; births beyond it are dropped (and logged once).
// The RenderSystem steps every enabled system on game time × simulationSpeed; where it says
// nothing draws particles, none are born. Each system
// draws from its own seeded random source, so effects never disturb the game's draws.
// An emission keeps the emitter's pose and count; its particles are drawn from the source when
// they are first stepped or looked at, so a peer that never draws (a server, the autopilot)
// never pays for them, and a drawing peer gets the very same particles.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Particle.h"

namespace stackup {

class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  float duration = 5.0f;       // seconds of one emission cycle
  bool loop = true;            // start a new cycle at the end of one
  float startLifetime = 5.0f;  // seconds each particle lives
  float emissionRate = 10.0f;  // particles per second while emitting
  int burstCount = 0;          // particles emitted at the start of each cycle
  int maxParticles = 1000;     // births beyond this many alive are dropped
  float simulationSpeed = 1.0f;
  bool playOnAwake = true;     // Play each time the component becomes enabled

  // Birth: speed along the object's forward axis, spread within a cone of `spreadAngle`
  // degrees about it (180 flies every way), from a random point within `startRadius`.
  float startSpeed = 1.0f;        // metres per second
  float speedVariation = 0.0f;    // 0..1: each particle's speed is startSpeed × (1 ± this)
  float spreadAngle = 25.0f;      // degrees from the forward axis
  float startRadius = 0.0f;       // metres
  // Over life: gravity (× 9.81 m/s² down; negative rises), air drag, size and colour,
  // each from its start to its end value.
  float gravityModifier = 0.0f;
  float drag = 0.0f;              // fraction of speed lost per second
  float startSize = 0.1f;         // metres across
  float endSize = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  ParticleBlend blend = ParticleBlend::Alpha;
  std::uint64_t seed = 1;         // mixed with the system's place in the World

  void OnEnable() override;
  void OnDisable() override;

  // Start emitting from the beginning of a cycle (this system and those of its children).
  // Already playing: keeps going.
  void Play();
  // Stop emitting (this and its children); live particles die out, or vanish when `clear`.
  void Stop(bool clear = false);
  // Remove every live particle.
  void Clear();
  // Emit `count` particles at once (even while stopped); none where particles are not drawn.
  void Emit(int count);

  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || particleCount() > 0; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !isPlaying(); }
  int particleCount() const { return static_cast<int>(particles_.size() + unborn_); }
  // The live particles, in no particular order.
  const std::vector<Particle>& particles() const {
    if (unborn_ > 0) BringForth();
    return particles_;
  }
  // Births dropped because the store was full, since the component was made.
  std::uint64_t droppedCount() const { return dropped_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Move on by `dt` seconds (before simulationSpeed); the RenderSystem calls this each frame.
  void Advance(float dt);

 private:
  friend class RenderSystem;
  void PlaySelf();
  void StopSelf(bool clear);
  void Move(float dt);
  // An emission whose particles are not drawn yet, with the emitter's pose and birth values
  // at the time.
  struct Emission {
    int count;
    Quat rotation;
    Vec3 origin;
    float speed, variation, spread, radius, size, lifetime;
    Color color;
  };
  // Draws the particles of every waiting emission, in the order they were emitted.
  void BringForth() const;
  // One new particle of emission `e`; `oneMinusCos` is 1 - cos(spread angle), the cone's share
  // of the sphere, and `variation` the clamped one.
  Particle Born(const Emission& e, float oneMinusCos, float variation) const;

  // Drawn lazily from const accessors: what they show is fixed at emission, only the work waits.
  mutable std::vector<Particle> particles_;
  mutable std::vector<Emission> emissions_;
  mutable std::size_t unborn_ = 0;  // particles of the waiting emissions
  float time_ = 0.0f;
  float toEmit_ = 0.0f;  // fractional births carried between steps
  bool emitting_ = false;
  std::uint64_t dropped_ = 0;
  bool toldFull_ = false;
  mutable Random random_;
  const ParticleSystem* seededFor_ = nullptr;  // a copy seeds its own source
  std::size_t systemIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace stackup
