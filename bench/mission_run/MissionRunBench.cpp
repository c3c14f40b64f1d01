// The autopilot's "Food Court" mission, headless at full speed, as `stackup` plays it: game
// seconds simulated per wall-clock second (game_s_per_s; needs >= 100 on one core) and the
// process's peak resident memory (peak_rss_MB; needs <= 200). A run lasts until the mission
// ends or its 900 s cap passes.
// Run: bench_mission_run --benchmark_format=json
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "apps/stackup/HeadlessMission.h"

namespace stackup {
namespace {

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_FoodCourtMission(benchmark::State& state) {
  double gameSeconds = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    HeadlessOptions o;
    o.seed = seed++;
    o.prefs = kMemoryPrefs;
    o.quiet = true;
    const MissionOutcome outcome = RunMission(o);
    if (outcome.end == MissionEnd::Error) state.SkipWithError(outcome.error.c_str());
    gameSeconds += static_cast<double>(outcome.frames) * kHeadlessFrame;
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_FoodCourtMission)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
