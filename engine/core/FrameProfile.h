#pragma once
// Where a World's frames go, for benchmarks and tools: wall-clock seconds per step of the
// frame, per engine system within the physics and per-frame motion steps, and per component
// class within the per-frame and physics-step callbacks. Off unless a profile is given to
// World::SetProfile; game logic never reads it (it is wall-clock time, not game time).
#include <array>
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/WorldSystem.h"

namespace stackup {

enum class FramePhase : std::uint8_t {
  Begin,        // time and input
  Network,      // delivery of what arrived
  FixedUpdate,  // components' physics-step callbacks
  Physics,      // the systems' physics steps (simulation, triggers, contacts)
  Start,        // start callbacks
  Update,       // components' per-frame callbacks
  Simulate,     // engine-driven motion (navigation agents, animators)
  Timers,       // named timers and timed sequences
  LateUpdate,
  Destroy,      // destroys and scene loads
  EndFrame,     // network flush, stored preferences
  Count
};

const char* FramePhaseName(FramePhase p);

struct FrameProfile {
  std::array<double, static_cast<std::size_t>(FramePhase::Count)> phase{};
  std::array<double, static_cast<std::size_t>(SystemSlot::Count)> physicsBySystem{}, simulateBySystem{};
  std::unordered_map<std::type_index, double> updateByClass, fixedByClass;
  std::uint64_t frames = 0;

  void Reset() { *this = FrameProfile{}; }
  double Total() const {
    double t = 0;
    for (double p : phase) t += p;
    return t;
  }
};

// A class's readable name (demangled where the compiler allows).
std::string ProfileClassName(std::type_index type);

}  // namespace stackup
