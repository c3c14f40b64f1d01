// Loading "Food Court" for a mission, stage by stage: parsing the map file here; building the
// scene and baking its navigation join as further benchmarks below, reusing the helpers, and
// BM_LoadFoodCourt grows to run all stages (its median is the figure that counts).
// Run: bench_mission --benchmark_format=json
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "content/src/MapCatalog.h"
#include "content/src/MapParser.h"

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

// Everything a mission does to load the map, from the file on disk.
void BM_LoadFoodCourt(benchmark::State& state) {
  for (auto _ : state) {
    MapData map;
    const MapStatus status = LoadMapScene(DefaultContentDir(), kScene, map);
    if (!status) state.SkipWithError(status.message.c_str());
    benchmark::DoNotOptimize(map);
    // Scene building and the navigation bake go here.
  }
}
BENCHMARK(BM_LoadFoodCourt)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
