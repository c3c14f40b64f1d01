// Drawing "Food Court" in a 1280 x 720 window: frames per second with the game stepping one
// 1/60 s frame per drawn frame, the scene's draw calls per frame (the shadow map's among them),
// and how the frame's time splits between the game (World::Step) and drawing (scene + HUD),
// with the shadows setting off (/0, the first-run value) and on (/1). Needs a display; under
// Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/stackup/window/SceneRenderer.h"
#include "apps/stackup/window/Screenshot.h"
#include "apps/stackup/window/WindowClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/equipment/GunTemplates.h"
#include "game/mission/MapTable.h"
#include "game/shared/SimplePool.h"

namespace stackup {
namespace {

constexpr const char* kMap = "Food Court";

// A window on the map: the player walks into the start zone and the intro places it.
std::unique_ptr<gl::WindowClient> OpenOnTheMap(benchmark::State& state) {
  WindowOptions o;
  o.map = kMap;
  o.shadows = static_cast<int>(state.range(0));
  o.prefs = ":memory:";
  o.lockstep = true;
  std::string error;
  auto client = gl::WindowClient::Open(o, error);
  if (!client) {
    state.SkipWithError(("no window: " + error).c_str());
    return nullptr;
  }
  client->StartMission(MapIndexOfScene(kMap), false);
  client->PushKey(KeyCode::W, true);
  while (client->gameSeconds() < 2.5) client->Frame();
  client->PushKey(KeyCode::W, false);
  while (client->gameSeconds() < 2.5 + kMapTable[0].placementDelay + 1.0) client->Frame();
  // Turn from the wall in front of the spawn to look along the lobby.
  client->PushMouseMotion(3000, 0);
  for (int i = 0; i < 30; ++i) client->Frame();
  // STACKUP_BENCH_SHOT=FILE keeps a picture of the view being measured.
  if (const char* shot = std::getenv("STACKUP_BENCH_SHOT")) {
    client->RequestCapture();
    client->Frame();
    std::string ignored;
    gl::WritePng(client->lastCapture(), std::string(shot) + (o.shadows ? ".shadows.png" : ".png"), ignored);
  }
  return client;
}

void BM_DrawFoodCourt(benchmark::State& state) {
  auto client = OpenOnTheMap(state);
  if (!client) return;
  double game = 0, draw = 0, calls = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client->Frame();
    const double frame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Drawing is everything but the game step: submitting, the software rasteriser (which
    // finishes at the swap) and the HUD.
    const gl::FrameTimes& t = client->times();
    game += t.game;
    draw += frame - t.game - t.events;
    calls += client->renderStats().drawCalls;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = calls / n;
  state.counters["batched_boxes"] = static_cast<double>(client->renderStats().batchedBoxes);
  state.counters["shadow_draws"] = static_cast<double>(client->renderStats().shadowDraws);
  state.counters["game_ms"] = game / n;
  state.counters["draw_ms"] = draw / n;
  state.counters["game_to_draw"] = draw > 0 ? game / draw : 0;
}
BENCHMARK(BM_DrawFoodCourt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same view in a firefight: ten shots a second, each a muzzle flash at the gun and an
// impact (bullet hole, sparks, dust) on the wall ahead, from the scene's own effect pool, and
// a hit on a body (blood) every half second.
void BM_DrawFoodCourtShooting(benchmark::State& state) {
  auto client = OpenOnTheMap(state);
  if (!client) return;
  World& world = client->world();
  const Camera* eye = world.Get<RenderSystem>()->mainCamera();
  if (!eye) {
    state.SkipWithError("no main camera");
    return;
  }
  double game = 0, draw = 0, calls = 0;
  std::uint64_t frame = 0;
  for (auto _ : state) {
    const Transform& t = eye->transform();
    if (frame % 6 == 0) {
      if (GameObject* flash = SimplePool::GiveObj(world, 1)) {
        flash->transform().SetPositionAndRotation(t.position() + t.forward() * 0.6f - t.up() * 0.12f + t.right() * 0.1f,
                                                  t.rotation());
        flash->SetActive(true);
      }
      if (GameObject* impact = SimplePool::GiveObj(world, 2)) {
        const float spread = static_cast<float>(frame % 36) / 36.0f - 0.5f;
        impact->transform().SetPositionAndRotation(t.position() + t.forward() * 6.0f + t.right() * spread,
                                                   Quat::LookRotation(-t.forward()));
        impact->SetActive(true);
      }
    }
    if (frame % 30 == 0) world.Instantiate(kBloodTemplate, t.position() + t.forward() * 5.0f, Quat::LookRotation(-t.forward()));
    ++frame;
    const auto start = std::chrono::steady_clock::now();
    client->Frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const gl::FrameTimes& times = client->times();
    game += times.game;
    draw += ms - times.game - times.events;
    calls += client->renderStats().drawCalls;
  }
  std::size_t live = 0;
  for (const auto& o : world.objects())
    for (const auto& c : o->components())
      if (const auto* p = dynamic_cast<const ParticleSystem*>(c.get()); p && p->isActiveAndEnabled())
        live += static_cast<std::size_t>(p->particleCount());
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = calls / n;
  state.counters["game_ms"] = game / n;
  state.counters["draw_ms"] = draw / n;
  state.counters["live_particles"] = static_cast<double>(live);
}
BENCHMARK(BM_DrawFoodCourtShooting)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
