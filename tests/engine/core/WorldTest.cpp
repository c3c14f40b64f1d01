/*
 * Steps a bare world twice and expects one Update per step, without the shared fixture.
 */
#include <gtest/gtest.h>
#include "engine/core/World.h"
using namespace stackup;
struct Probe : Behaviour<Probe> { int updates = 0; void Update() override { ++updates; } };
TEST(WorldSmoke, UpdatesRun) {
  World w;
  auto& p = w.CreateObject("a").AddComponent<Probe>();
  w.Step(1.0f / 60);
  w.Step(1.0f / 60);
  EXPECT_EQ(p.updates, 2);
}
