#pragma once
// A World for the interactive props: physics, animator graphs and clips from content/,
// scripted input, an offline room, and a camera tagged "MainCamera" that stands for the
// player's view (taps aim where it looks).
#include <gtest/gtest.h>

#include <string>

#include "content/src/MapData.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Vec3.h"

namespace stackup {
class Camera;
class GameObject;
class PhysicsWorld;
}  // namespace stackup

namespace stackup::test {

// 1/64 s: exact in binary, so timers and the props' own clocks land on whole seconds.
inline constexpr float kPropFrame = 1.0f / 64.0f;

class PropsScene : public ::testing::Test {
 protected:
  void SetUp() override;

  // An empty map with the materials the builder needs; add doors and props, then Build.
  MapData map;
  void BuildMap();

  // The view at `eye` looking along `forward`.
  void Look(const Vec3& eye, const Vec3& forward);
  // A tap: the primary pointer button down for one frame, then up for one.
  void Tap();
  void Frames(int n, float dt = kPropFrame);
  void Seconds(float s, float dt = kPropFrame) { Frames(static_cast<int>(s / dt + 0.5f), dt); }
  GameObject& Floor(float y = 0.0f);

  World world{7};
  ScriptedInputSource* keys = nullptr;
  PhysicsWorld* physics = nullptr;
  GameObject* view = nullptr;
  Camera* camera = nullptr;
};

}  // namespace stackup::test
