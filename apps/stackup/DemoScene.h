#pragma once
// A small scene that exercises the engine headless: patrolling walkers on timers and
// sequences, until the game's own scenes replace it.
#include <string>

namespace stackup {

class World;

struct DemoSummary {
  int frames = 0;
  float gameSeconds = 0;
  int walkers = 0;
  int waypointsReached = 0;
  int alerts = 0;
};

void BuildDemoScene(World& world, int walkers);
DemoSummary SummariseDemo(World& world);

}  // namespace stackup
