// Queries on a map of 2,000 boxes (80 x 80 m): our exact ray cast, Bullet's own closest-hit
// ray test on the same broadphase, and overlap spheres of radius 3. The Medians benchmark
// times every call on its own and reports per-call medians, our/Bullet ratio, and how far each
// side's hit points lie from the surface they name (Bullet's stock test drifts with ray length).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace stackup {
namespace {

constexpr int kBoxes = 2000;
constexpr int kQueries = 4096;
constexpr float kRayLength = 100.0f;

struct Ray {
  // dir has unit length: SetUp normalizes it or puts the x axis in its place.
  Vec3 origin, dir;
};

// The library calls SetUp and TearDown around each run, so every run gets a newly built map and
// nothing a benchmark adds to the world reaches the next one.
class BoxMap : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    world = std::make_unique<World>(1);
    // The world takes ownership; physics is only a borrowed pointer and is valid as long as world
    // is.
    physics = &world->Install(std::make_unique<PhysicsWorld>(*world));
    // A fixed seed gives each run the same boxes and rays, which makes the benchmarks comparable.
    // All draws share this generator, so adding or moving one changes everything drawn after it.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-40, 40), height(0, 3), size(0.3f, 3.0f), yaw(0, 360), tilt(-15, 15);
    for (int i = 0; i < kBoxes; ++i) {
      GameObject& go = world->CreateObject("box");
      go.transform().SetPositionAndRotation({pos(rng), height(rng), pos(rng)}, Quat::Euler(tilt(rng), yaw(rng), tilt(rng)));
      go.AddComponent<BoxCollider>(Vec3{}, Vec3{size(rng), size(rng), size(rng)});
    }
    // 20 steps of 0.02 s are 0.4 s of simulated time.
    for (int i = 0; i < 20; ++i) world->Step(0.02f);  // long enough for the scenery to settle
    // The small dy range keeps most rays close to level at heights from 0.2 to 2.8, so they run
    // among the boxes instead of leaving the map upwards.
    std::uniform_real_distribution<float> eye(0.2f, 2.8f), dy(-0.2f, 0.2f), unit(-1, 1);
    for (int i = 0; i < kQueries; ++i) {
      const Vec3 d = Vec3{unit(rng), dy(rng), unit(rng)}.Normalized();
      // The fallback covers a draw too short to normalize, which would leave a ray without a
      // direction.
      rays.push_back({{pos(rng), eye(rng), pos(rng)}, d.SqrMagnitude() > 0 ? d : Vec3{1, 0, 0}});
      // Filled in the same loop as rays, so both have kQueries entries; Medians relies on this
      // when it indexes both with k.
      centres.push_back({pos(rng), 1.5f, pos(rng)});
    }
  }
  void TearDown(const benchmark::State&) override {
    // SetUp appends, so without clearing, the next run would also cycle through the old entries.
    rays.clear();
    centres.clear();
    physics = nullptr;
    world.reset();
  }

  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;
  std::vector<Ray> rays;
  std::vector<Vec3> centres;
};

BENCHMARK_DEFINE_F(BoxMap, Raycast)(benchmark::State& state) {
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    // Wraps around after 4096 rays, so long runs repeat the same set.
    const Ray& r = rays[i++ % rays.size()];
    auto h = physics->Raycast(r.origin, r.dir, kRayLength);
    // Adds 1 for a hit and 0 for a miss, which makes the counter below a share between 0 and 1.
    hits += h.has_value();
    benchmark::DoNotOptimize(h);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK_DEFINE_F(BoxMap, BulletRayTest)(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    // Same rays, order and length as in Raycast, so the two timings can be set side by side.
    auto h = physics->BackendRaycast(r.origin, r.dir, kRayLength);
    benchmark::DoNotOptimize(h);
  }
}

BENCHMARK_DEFINE_F(BoxMap, OverlapSphere)(benchmark::State& state) {
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    auto cs = physics->OverlapSphere(centres[i++ % centres.size()], 3.0f);
    found += cs.size();
    benchmark::DoNotOptimize(cs);
  }
  // The average number of colliders returned by one query.
  state.counters["colliders_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

BENCHMARK_DEFINE_F(BoxMap, SphereCast)(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    auto h = physics->SphereCast(r.origin, 0.3f, r.dir, kRayLength);
    benchmark::DoNotOptimize(h);
  }
}

// One physics step of the map with 50 balls bouncing about on a floor: syncs, simulation,
// write-back and events together.
BENCHMARK_DEFINE_F(BoxMap, StepWithFiftyBodies)(benchmark::State& state) {
  // Everything before the loop is preparation and isn't timed. The floor is 1 thick and centred at
  // -0.5, so its top lies at y = 0.
  GameObject& floor = world->CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>(Vec3{}, Vec3{80, 1, 80});
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-40, 40);
  for (int i = 0; i < 50; ++i) {
    GameObject& ball = world->CreateObject("ball");
    ball.transform().SetPosition({pos(rng), 5, pos(rng)});
    ball.AddComponent<SphereCollider>(Vec3{}, 0.3f).SetBounciness(0.5f);
    // Scaling the position range by 0.1 gives speeds between -4 and 4 along x and z.
    ball.AddComponent<Rigidbody>().SetVelocity({pos(rng) * 0.1f, 0, pos(rng) * 0.1f});
  }
  // Each iteration continues from the state the last one left, so the time is an average over
  // balls that fall, bounce and slow down.
  for (auto _ : state) physics->PhysicsStep(0.02f);
}

double Median(std::vector<double> v) {
  // nth_element puts only the middle value in its place, which is cheaper than a full sort. It
  // reorders v, hence the copy. For an even count this is the upper middle: {1, 2, 3, 4} gives 3.
  // v must not be empty.
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// v must not be empty, as the sum is divided by its size.
double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s / static_cast<double>(v.size());
}

// Each query timed alone, ours and Bullet's interleaved ray by ray so both see the same caches.
BENCHMARK_DEFINE_F(BoxMap, Medians)(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // Samples from all iterations are pooled: 5 x 4096 = 20,480 for each kind of query.
  std::vector<double> ours, stock, overlap;
  double oursOff = 0;
  int stockHits = 0, stockOff = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < rays.size(); ++k) {
      const Ray& r = rays[k];
      // Neighbouring queries share a time stamp: t1 ends the first and starts the second. The
      // bookkeeping comes after t3 and so stays out of all three times, though each still includes
      // the cost of reading the clock.
      auto t0 = Clock::now();
      auto a = physics->Raycast(r.origin, r.dir, kRayLength);
      auto t1 = Clock::now();
      auto b = physics->BackendRaycast(r.origin, r.dir, kRayLength);
      auto t2 = Clock::now();
      auto c = physics->OverlapSphere(centres[k], 3.0f);
      auto t3 = Clock::now();
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(c);
      ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
      stock.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
      overlap.push_back(std::chrono::duration<double, std::nano>(t3 - t2).count());
      // How far each reported point lies from the surface of the collider it names.
      if (a) oursOff = std::max<double>(oursOff, Distance(a->point, a->collider->ClosestPoint(a->point)));
      if (b) {
        ++stockHits;
        // The comparison adds 1 when the point lies more than 1 mm off the surface.
        stockOff += Distance(b->point, b->collider->ClosestPoint(b->point)) > 1e-3f;
      }
    }
  }
  const double mo = Median(ours), mb = Median(stock);
  state.counters["ray_median_ns"] = mo;
  state.counters["bullet_ray_median_ns"] = mb;
  // Below 1 means our ray cast is the faster one. The ratio of means is given too because a few
  // slow calls move a mean but hardly a median.
  state.counters["ratio_median"] = mo / mb;
  state.counters["ratio_mean"] = Mean(ours) / Mean(stock);
  state.counters["overlap_r3_median_ns"] = Median(overlap);
  state.counters["ours_max_off_surface_m"] = oursOff;
  // max keeps the division valid when Bullet reported no hits; the share is then 0.
  state.counters["bullet_share_off_surface_over_1mm"] = static_cast<double>(stockOff) / std::max(1, stockHits);
}

// Five repetitions, of which only the aggregates such as mean, median and deviation are printed.
BENCHMARK_REGISTER_F(BoxMap, Raycast)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_REGISTER_F(BoxMap, BulletRayTest)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_REGISTER_F(BoxMap, OverlapSphere)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_REGISTER_F(BoxMap, SphereCast)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_REGISTER_F(BoxMap, StepWithFiftyBodies)->Unit(benchmark::kMicrosecond);
// The iteration count is fixed because the results are in the counters: the loop's own time also
// includes the clock reads and the surface checks.
BENCHMARK_REGISTER_F(BoxMap, Medians)->Iterations(5);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
