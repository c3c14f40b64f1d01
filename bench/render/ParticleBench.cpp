// The cost of stepping particles in the engine: a busy firefight's worth of effects (muzzle
// flashes, impacts with sparks and dust, looping smoke), stepped as the RenderSystem steps them
// each frame. Reports time per frame and per live particle.
// Run: bench_particles --benchmark_format=json
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace stackup {
namespace {

constexpr float kDt = 1.0f / 60.0f;

ParticleSystem& Effect(World& world, int burst, float rate, float lifetime, int capacity, bool loop) {
  GameObject& o = world.CreateObject("fx");
  o.transform().SetPositionAndRotation({static_cast<float>(world.objects().size() % 40), 1, 0}, Quat::Euler(-30, 0, 0));
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.loop = loop;
  p.duration = 0.5f;
  p.burstCount = burst;
  p.emissionRate = rate;
  p.startLifetime = lifetime;
  p.maxParticles = capacity;
  p.startSpeed = 3;
  p.speedVariation = 0.5f;
  p.spreadAngle = 50;
  p.gravityModifier = 1;
  p.drag = 0.5f;
  p.startSize = 0.05f;
  p.endSize = 0.2f;
  return p;
}

// Arg: effects of each kind (impacts re-fire every half second, like a long burst of fire).
void BM_ParticleStep(benchmark::State& state) {
  World world;
  RenderSystem& render = world.Install(std::make_unique<RenderSystem>(world));
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Effect(world, 10, 0, 0.05f, 16, true);   // a muzzle flash
    Effect(world, 12, 0, 0.28f, 24, true);   // impact sparks
    Effect(world, 8, 0, 0.9f, 16, true);     // impact dust
    Effect(world, 0, 40, 3.0f, 128, true);   // a smoke column
  }
  for (int i = 0; i < 240; ++i) render.SimulateFrame(kDt);  // to a settled state
  std::size_t live = 0;
  for (auto _ : state) {
    render.SimulateFrame(kDt);
    benchmark::ClobberMemory();
  }
  for (const auto& o : world.objects())
    if (const ParticleSystem* p = o->GetComponent<ParticleSystem>()) live += static_cast<std::size_t>(p->particleCount());
  state.counters["systems"] = static_cast<double>(render.particleSystemCount());
  state.counters["live_particles"] = static_cast<double>(live);
  state.counters["s_per_particle"] =
      benchmark::Counter(static_cast<double>(live) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleStep)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
