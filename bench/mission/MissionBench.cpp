// Loading "Food Court" for a mission, stage by stage: parsing the map file, building the
// scene objects, baking the navigation mesh, and all of it together into a World
// (BM_LoadFoodCourt, whose median is the figure that counts).
// Run: bench_mission --benchmark_format=json
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/src/MapCatalog.h"
#include "content/src/MapParser.h"
#include "engine/core/World.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/mission/MapSceneBuilder.h"
#include "game/mission/MapScenes.h"

namespace stackup {
namespace {

constexpr const char* kScene = "Food Court";

std::string FoodCourtPath() { return MapFilePath(DefaultContentDir(), kScene); }

// The file's text, read before timing so the parse benchmark measures parsing alone.
std::string FoodCourtText() {
  std::ifstream in(FoodCourtPath(), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Parsed map for later stages; a broken map stops the run with its message.
MapData ParseOrDie(std::string_view text) {
  MapData map;
  const MapStatus status = ParseMap(text, "food_court.json", map);
  if (!status) {
    std::fprintf(stderr, "%s\n", status.message.c_str());
    std::abort();
  }
  return map;
}

// JSON text to MapData, validation included.
void BM_ParseFoodCourt(benchmark::State& state) {
  const std::string text = FoodCourtText();
  for (auto _ : state) {
    MapData map = ParseOrDie(text);
    benchmark::DoNotOptimize(map);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseFoodCourt)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A World as a mission has it when the map loads: physics and navigation installed.
std::unique_ptr<World> MissionWorld() {
  auto world = std::make_unique<World>(1);
  world->Install(std::make_unique<PhysicsWorld>(*world));
  world->Install(std::make_unique<NavWorld>(*world));
  return world;
}

// MapData to scene objects (colliders, population, holder, registry), no navigation.
void BM_BuildFoodCourt(benchmark::State& state) {
  const MapData map = ParseOrDie(FoodCourtText());
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(1);
    world->Install(std::make_unique<PhysicsWorld>(*world));
    state.ResumeTiming();
    {
      auto scope = world->Construct();
      benchmark::DoNotOptimize(BuildMapScene(*world, map, false));
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildFoodCourt)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The navigation mesh of the map's static boxes.
void BM_BakeFoodCourt(benchmark::State& state) {
  const MapData map = ParseOrDie(FoodCourtText());
  const NavGeometry geometry = MapNavGeometry(map);
  const NavBakeSettings settings = MapNavSettings(map);
  for (auto _ : state) {
    NavMeshResult baked = NavBaker::Bake(geometry, settings);
    if (!baked.ok()) state.SkipWithError(baked.error.c_str());
    benchmark::DoNotOptimize(baked);
  }
}
BENCHMARK(BM_BakeFoodCourt)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Everything a mission does to load the map into its World, from the file on disk: parse,
// build the scene, bake the navigation. This median is the figure that counts (<= 150 ms).
void BM_LoadFoodCourt(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<World> world = MissionWorld();
    state.ResumeTiming();
    MapBuildResult built;
    bool ok = false;
    {
      auto scope = world->Construct();
      ok = LoadMapInto(*world, DefaultContentDir(), kScene, &built);
    }
    if (!ok || built.nav != NavStatus::Ok) state.SkipWithError("Food Court did not load");
    benchmark::DoNotOptimize(built);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadFoodCourt)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
