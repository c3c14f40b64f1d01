#pragma once
// An effect that emits short-lived particles. Headless only the counts are simulated:
// particles born at the emission rate (plus a burst at the start of each cycle) that live
// `startLifetime` seconds, so "is the effect still going" reads true. The RenderSystem
// steps every enabled system on game time × simulationSpeed.
#include <vector>

#include "engine/core/Component.h"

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

  void OnEnable() override;
  void OnDisable() override;

  // Start emitting from the beginning of a cycle (this system and those of its children).
  // Already playing: keeps going.
  void Play();
  // Stop emitting (this and its children); live particles die out, or vanish when `clear`.
  void Stop(bool clear = false);
  // Remove every live particle.
  void Clear() { particles_.clear(); }
  // Emit `count` particles at once (even while stopped).
  void Emit(int count);

  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !isPlaying(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Move on by `dt` seconds (before simulationSpeed); the RenderSystem calls this each frame.
  void Advance(float dt);

 private:
  friend class RenderSystem;
  void PlaySelf();
  void StopSelf(bool clear);

  std::vector<float> particles_;  // seconds each has left
  float time_ = 0.0f;
  float toEmit_ = 0.0f;  // fractional births carried between steps
  bool emitting_ = false;
  std::size_t systemIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace stackup
