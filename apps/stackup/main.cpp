// The game client. Without a display it runs headless: it builds a World, steps it at a fixed
// frame time from a seed, and prints what happened.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "apps/stackup/DemoScene.h"
#include "engine/core/World.h"

int main(int argc, char** argv) {
  CLI::App app{"Stackup"};
  float seconds = 10.0f;
  std::uint64_t seed = 1;
  int walkers = 8;
  float fps = 60.0f;
  app.add_option("--seconds", seconds, "simulated seconds to run")->check(CLI::Range(0.0f, 86400.0f));
  app.add_option("--seed", seed, "random seed of the run");
  app.add_option("--walkers", walkers, "walkers in the demo scene")->check(CLI::Range(0, 100000));
  app.add_option("--fps", fps, "fixed frame rate of the headless run")->check(CLI::Range(1.0f, 1000.0f));
  CLI11_PARSE(app, argc, argv);

  stackup::World world(seed);
  world.log().SetEcho(true);
  stackup::BuildDemoScene(world, walkers);
  const int frames = static_cast<int>(seconds * fps + 0.5f);
  for (int i = 0; i < frames; ++i) world.Step(1.0f / fps);

  const auto s = stackup::SummariseDemo(world);
  std::printf("stackup headless run: seed %llu, %d frames, %.2f s of game time\n",
              static_cast<unsigned long long>(seed), s.frames, s.gameSeconds);
  std::printf("  %d walkers reached %d waypoints and raised %d alerts\n", s.walkers, s.waypointsReached, s.alerts);
  return 0;
}
