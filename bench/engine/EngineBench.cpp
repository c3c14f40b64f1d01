// Frame costs of the engine core: per-frame calls on many components, and named timers.
// Run: bench_engine --benchmark_format=json
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace stackup {
namespace {

struct Spinner : Behaviour<Spinner> {
  float angle = 0;
  void Update() override { angle += 1.0f; }
};
struct Counter : Behaviour<Counter> {
  int frames = 0;
  void Update() override { ++frames; }
};
struct Drifter : Behaviour<Drifter> {
  float x = 0;
  void Update() override { x += 0.01f; }
};

struct Ticker : Behaviour<Ticker> {
  int ticks = 0;
  void Tick() { ++ticks; }
  const MethodTable& Methods() const override {
    static const MethodTable table{Method<&Ticker::Tick>("Tick")};
    return table;
  }
};

constexpr int kObjects = 10000;
constexpr float kDt = 1.0f / 60.0f;

// 10,000 objects with three components each; the counter reports time per Update call.
void BM_ComponentUpdate(benchmark::State& state) {
  World world;
  for (int i = 0; i < kObjects; ++i) {
    GameObject& go = world.CreateObject("o");
    go.AddComponent<Spinner>();
    go.AddComponent<Counter>();
    go.AddComponent<Drifter>();
  }
  world.Step(kDt);
  for (auto _ : state) world.Step(kDt);
  state.counters["ns_per_component_call"] = benchmark::Counter(
      kObjects * 3.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Unit(benchmark::kMicrosecond);

// 10,000 timers due in the frame being stepped; the counter reports time per fired timer.
void BM_TimersFiring(benchmark::State& state) {
  World world;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < kObjects; ++i) tickers.push_back(&world.CreateObject("t").AddComponent<Ticker>());
  world.Step(kDt);
  for (auto _ : state) {
    state.PauseTiming();
    for (Ticker* t : tickers) t->Invoke("Tick", 0.0f);
    state.ResumeTiming();
    world.Step(kDt);
  }
  state.counters["ns_per_fired_timer"] = benchmark::Counter(
      kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimersFiring)->Unit(benchmark::kMicrosecond);

// A frame of a World with `range(0)` timers pending far in the future: compare 0 and 10,000.
void BM_FrameWithPendingTimers(benchmark::State& state) {
  World world;
  GameObject& go = world.CreateObject("t");
  auto& ticker = go.AddComponent<Ticker>();
  for (int64_t i = 0; i < state.range(0); ++i) ticker.Invoke("Tick", 1e6f + static_cast<float>(i));
  world.Step(kDt);
  for (auto _ : state) world.Step(kDt);
  benchmark::DoNotOptimize(ticker.ticks);
}
BENCHMARK(BM_FrameWithPendingTimers)->Arg(0)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
