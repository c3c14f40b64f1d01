#pragma once
// Frame and game time of one World. Game time is scaled by timeScale; the fixed step is in
// game time too, so slow motion also slows physics.
#include <algorithm>
#include <cstdint>

namespace stackup {

class Time {
 public:
  // Seconds of game time this frame (the fixed step while inside a physics step).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game time since the World started.
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  // Unscaled seconds since the World started, without the float rounding of long runs.
  double unscaledTimeAsDouble() const { return unscaledTime_; }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = std::max(0.0f, s); }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  // Changes the physics step from the next step on (0.0001 s at the least).
  void SetFixedDeltaTime(float s) { fixedDeltaTime_ = std::max(0.0001f, s); }
  // The rate a windowed client tries to hold; headless runs ignore it.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // Longest frame the simulation accepts; longer frames are cut to it.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = std::max(0.001f, s); }
  std::uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int targetFrameRate_ = -1;
  std::uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace stackup
