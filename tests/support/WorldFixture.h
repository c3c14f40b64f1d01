#pragma once
// Shared test helpers: a World stepped at a fixed frame time, and a recorder of callback order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace stackup::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Step `world` n frames of dt each.
void StepFrames(World& world, int n, float dt = kFrame);
// Step until `seconds` of unscaled time have passed.
void StepSeconds(World& world, float seconds, float dt = kFrame);

// Collects "who:what" strings in call order, shared by probes of one test.
struct CallLog {
  std::vector<std::string> calls;
  void Add(const std::string& who, const std::string& what) { calls.push_back(who + ":" + what); }
  // Only the calls of one kind, in order (e.g. every "Update").
  std::vector<std::string> Of(const std::string& what) const;
};

// A test base with one World seeded the same every run. The call log is declared first so it
// outlives the World, whose teardown still tells components they are disabled and destroyed.
class WorldTest : public ::testing::Test {
 protected:
  CallLog log;
  World world{42};
  void Frames(int n, float dt = kFrame) { StepFrames(world, n, dt); }
  void Seconds(float s, float dt = kFrame) { StepSeconds(world, s, dt); }
};

}  // namespace stackup::test
