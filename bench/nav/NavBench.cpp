// Navigation costs on a mission-sized map: one crowd frame of 100 agents, one path query,
// and baking the whole map.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavQuery.h"
#include "engine/nav/NavWorld.h"

namespace stackup {
namespace {

constexpr float kHalfMap = 40.0f;

// 80 x 80 m: a floor, rooms of 10 m with a 2 m door in every wall span, and crates.
NavGeometry OfficeMap(int crates) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {kHalfMap, 0.5f, kHalfMap});
  for (int line = -3; line <= 3; ++line) {
    const float at = static_cast<float>(line) * 10.0f;
    for (float s = -kHalfMap + 1.0f; s < kHalfMap; s += 2.0f) {
      if (static_cast<int>(s + kHalfMap) % 10 == 5) continue;  // the door
      g.AddBox({at, 1.5f, s}, {0.15f, 1.5f, 1.0f});
      g.AddBox({s, 1.5f, at}, {1.0f, 1.5f, 0.15f});
    }
  }
  // Crates stand inside the rooms, clear of the walls, so every door stays open.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> room(0, 7);
  std::uniform_real_distribution<float> offset(-2.5f, 2.5f), size(0.3f, 0.7f), yaw(0, 360);
  for (int i = 0; i < crates; ++i) {
    const float h = size(rng);
    const float cx = -35.0f + 10.0f * static_cast<float>(room(rng)), cz = -35.0f + 10.0f * static_cast<float>(room(rng));
    g.AddBox({cx + offset(rng), h, cz + offset(rng)}, {size(rng), h, size(rng)}, Quat::Euler(0, yaw(rng), 0));
  }
  return g;
}

void BM_BakeMap(benchmark::State& state) {
  const NavGeometry map = OfficeMap(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    NavMeshResult r = NavBaker::Bake(map);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.mesh.polygonCount());
  }
  state.counters["boxes"] = static_cast<double>(map.boxes.size());
  NavMeshResult r = NavBaker::Bake(map);
  state.counters["polygons"] = r.mesh.polygonCount();
  state.counters["tiles"] = r.mesh.tileCount();
}
BENCHMARK(BM_BakeMap)->Arg(1500)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Arg 0: ends 5 to 20 m apart (a move order, a chase, following the player), usually a
// room or two away. Arg 1: ends over 50 m apart, across the whole map.
void BM_PathQuery(benchmark::State& state) {
  NavMesh mesh = NavBaker::Bake(OfficeMap(1500)).mesh;
  NavQuery query(mesh);
  const bool across = state.range(0) == 1;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-kHalfMap + 1, kHalfMap - 1);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  while (pairs.size() < 64) {
    const NavPoint a = query.SamplePosition({pos(rng), 0, pos(rng)}, {1, 0.3f, 1});
    const NavPoint b = query.SamplePosition({pos(rng), 0, pos(rng)}, {1, 0.3f, 1});
    if (!a.found() || !b.found()) continue;
    const float d = Distance(a.position, b.position);
    if (across ? d > 50.0f : (d > 5.0f && d < 20.0f)) pairs.emplace_back(a.position, b.position);
  }
  std::size_t i = 0, corners = 0, complete = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    NavPath path = query.CalculatePath(from, to);
    corners += path.corners.size();
    complete += path.status == NavPathStatus::Complete ? 1 : 0;
    benchmark::DoNotOptimize(path);
  }
  state.SetLabel(across ? "across the map" : "5-20 m");
  state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
  state.counters["complete"] = benchmark::Counter(static_cast<double>(complete), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PathQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CrowdFrame(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  World world(3);
  NavWorld& nav = world.Install(std::make_unique<NavWorld>(world, agents));
  nav.SetMesh(NavBaker::Bake(OfficeMap(1500)).mesh);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-kHalfMap + 1, kHalfMap - 1);
  auto onMesh = [&] {
    for (;;) {
      const NavPoint p = nav.SamplePosition({pos(rng), 0, pos(rng)}, {1, 0.3f, 1});
      if (p.found()) return p.position;
    }
  };
  std::vector<NavMeshAgent*> walkers;
  for (int i = 0; i < agents; ++i) {
    GameObject& go = world.CreateObject("walker");
    go.transform().SetPosition(onMesh());
    NavMeshAgent& a = go.AddComponent<NavMeshAgent>();
    a.stoppingDistance = 0.2f;
    a.SetDestination(onMesh());
    walkers.push_back(&a);
  }
  constexpr float kDt = 1.0f / 60.0f;
  for (int i = 0; i < 30; ++i) nav.SimulateFrame(kDt);  // everyone up to speed
  int frame = 0;
  for (auto _ : state) {
    nav.SimulateFrame(kDt);
    // Keep the crowd walking: new destinations for arrivals, outside the timing.
    if (++frame % 30 == 0) {
      state.PauseTiming();
      for (NavMeshAgent* a : walkers)
        if (a->remainingDistance() < 0.5f) a->SetDestination(onMesh());
      state.ResumeTiming();
    }
  }
  int moving = 0;
  for (NavMeshAgent* a : walkers) moving += a->velocity().SqrMagnitude() > 0 ? 1 : 0;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_CrowdFrame)->Arg(100)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
