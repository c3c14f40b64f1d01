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
#include "game/mission/MapTable.h"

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

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
