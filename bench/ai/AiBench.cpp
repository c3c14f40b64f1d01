// The host's frame in a fight: "Food Court" with 40 hostiles engaging one standing player
// (perception, behaviour, navigation, bullets, physics), BM_FoodCourtFight, whose median
// frame is the figure that counts (<= 0.5 ms); its counters split the frame by step of the
// frame, by engine system and by component class (ms per frame). BM_IdleMission* is an idle
// mission's frame (staging, no hostile awake) with the type search the headless autopilot
// makes each frame, through the class index and the old way, by scanning every object.
// Run: bench_ai --benchmark_format=json
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/src/GameLayers.h"
#include "content/src/HostileTemplates.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "game/ai/EnemyAI.h"
#include "game/frontend/PrefKeys.h"
#include "game/setup/GameWorld.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/MapScenes.h"
#include "net/client/NetworkCallbacks.h"
#include "net/client/NetworkClient.h"

namespace stackup {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHostiles = 40;

class Joiner : public net::NetworkCallbacks {
 public:
  explicit Joiner(net::NetworkClient& c) : c_(c) {}
  void OnConnectedToMaster() override { c_.JoinRandomRoom(); }
  void OnJoinRandomFailed() override { c_.CreateRoom(4); }

 private:
  net::NetworkClient& c_;
};

struct Mission {
  std::unique_ptr<World> world;
  std::unique_ptr<Joiner> joiner;
  Manager* manager = nullptr;
};

Manager* MissionController(World& w) {
  for (Manager* m : w.FindObjectsOfType<Manager>())
    if (!m->Menu) return m;
  return nullptr;
}

// An offline host with Food Court loaded, in the staging room.
bool LoadFoodCourt(Mission& m) {
  m.world = std::make_unique<World>(3);
  World& w = *m.world;
  GameWorldOptions options;
  options.prefs.inMemory = true;
  options.localPlayer = false;
  if (!InstallGameSystems(w, options)) return false;
  Write(*w.Get<PrefStore>(), pref::CurrentLevelIndex, 0);
  net::NetworkClient& net = *w.Get<net::NetworkClient>();
  m.joiner = std::make_unique<Joiner>(net);
  net.AddCallbacks(*m.joiner);
  w.scenes().LoadScene(kMissionSceneIndex);
  net.SetOfflineMode(true);
  for (int i = 0; i < 120 && !net.inRoom(); ++i) w.Step(kFrame);
  m.manager = MissionController(w);
  if (!m.manager) return false;
  m.manager->SetMap();
  for (int i = 0; i < 600 && !m.manager->levelholder; ++i) w.Step(kFrame);
  return static_cast<bool>(m.manager->levelholder);
}

// The fight: the mission running, one standing body in the hall and 40 hostiles round it
// on open floor with a clear line to it, all facing it (the map's own are taken away first:
// most stand in shops out of sight of the hall).
bool SetUpFight(Mission& m) {
  if (!LoadFoodCourt(m)) return false;
  World& w = *m.world;
  m.manager->gameStart = true;
  const Vec3 centre{0, 1, 2.5f};
  GameObject& body = w.CreateObject("PlayerCollider");
  body.SetTag("Player");
  body.SetLayer(GameLayerIndex("PlayerBody"));
  body.transform().SetPosition(centre);
  body.AddComponent<CapsuleCollider>(Vec3{}, 0.35f, 1.8f);
  for (EnemyAI* ai : w.FindObjectsOfType<EnemyAI>()) w.Destroy(ai->gameObject());
  w.Step(kFrame);
  int have = 0;
  NavWorld& nav = *w.Get<NavWorld>();
  PhysicsWorld& physics = *w.Get<PhysicsWorld>();
  std::vector<Vec3> taken;
  const char* kinds[] = {"EnemySMG", "EnemyShotgun", "EnemyShielder", "EnemySMG", "EnemyMelee"};
  for (int i = 0; have < kHostiles && i < 2000; ++i) {
    const float angle = static_cast<float>(i) * 2.3999632f;  // golden angle: an even spread
    const float r = 6.0f + static_cast<float>(i % 7);
    const Vec3 want{centre.x + r * std::sin(angle), 0, centre.z + r * std::cos(angle)};
    const NavPoint p = nav.SamplePosition(want, {0.5f, 2, 0.5f});
    if (!p.found()) continue;
    if (physics.Linecast(p.position + Vec3{0, 1.65f, 0}, centre + Vec3{0, 0.7f, 0}, m.manager->WallFloorOpaqueOnly))
      continue;
    if (std::any_of(taken.begin(), taken.end(), [&](const Vec3& t) { return Distance(t, p.position) < 1.2f; }))
      continue;
    taken.push_back(p.position);
    const Vec3 to = centre - p.position;
    const float yaw = std::atan2(to.x, to.z) * 57.29578f;
    auto scope = w.Construct();
    GameObject* o = w.Instantiate(std::string(kHostileResourcePrefix) + kinds[i % 5], p.position, Quat::Euler(0, yaw, 0));
    if (o) ++have;
  }
  for (int i = 0; i < 180; ++i) w.Step(kFrame);  // everyone has looked, locked on and fired
  return have == kHostiles;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_FoodCourtFight(benchmark::State& state) {
  Mission m;
  if (!SetUpFight(m)) {
    state.SkipWithError("the fight did not set up");
    return;
  }
  World& w = *m.world;
  std::vector<double> frames;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    w.Step(kFrame);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // The split comes from as many frames again with the profile on (timing every component
  // call costs a little itself, so the median above is taken without it).
  FrameProfile profile;
  w.SetProfile(&profile);
  for (std::size_t i = 0; i < frames.size(); ++i) w.Step(kFrame);
  w.SetProfile(nullptr);
  state.counters["profiled_frame_ms"] = 1000.0 * profile.Total() / static_cast<double>(std::max<std::uint64_t>(profile.frames, 1));
  int engaged = 0;
  for (const EnemyAI* ai : w.FindObjectsOfType<EnemyAI>()) engaged += ai->LockedOnPlayer ? 1 : 0;
  state.counters["median_frame_ms"] = Median(frames);
  state.counters["hostiles_locked_on"] = engaged;
  state.counters["log_lines"] = static_cast<double>(w.log().Lines().size());
  const double n = static_cast<double>(std::max<std::uint64_t>(profile.frames, 1));
  for (std::size_t p = 0; p < profile.phase.size(); ++p)
    state.counters[std::string("step_") + FramePhaseName(static_cast<FramePhase>(p)) + "_ms"] =
        1000.0 * profile.phase[p] / n;
  const char* systems[] = {"input", "prefs", "physics", "nav", "anim", "audio", "render", "ui", "net", "ads", "fx"};
  for (std::size_t s = 0; s < profile.physicsBySystem.size(); ++s) {
    const double t = profile.physicsBySystem[s] + profile.simulateBySystem[s];
    if (t > 0) state.counters[std::string("system_") + systems[s] + "_ms"] = 1000.0 * t / n;
  }
  for (const auto& [type, t] : profile.updateByClass)
    if (1000.0 * t / n > 0.002) state.counters["update_" + ProfileClassName(type) + "_ms"] = 1000.0 * t / n;
  for (const auto& [type, t] : profile.fixedByClass)
    if (1000.0 * t / n > 0.002) state.counters["fixed_" + ProfileClassName(type) + "_ms"] = 1000.0 * t / n;
}
BENCHMARK(BM_FoodCourtFight)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The search the headless autopilot makes each frame, the way it was done before the class
// index: every object, a cast per component.
Manager* ScanEveryObject(const World& w) {
  Manager* found = nullptr;
  for (const auto& o : w.objects())
    if (o && !o->destroyRequested() && o->activeInHierarchy())
      for (Manager* m : o->GetComponents<Manager>())
        if (!m->Menu) found = m;
  return found;
}

template <bool kIndexed>
void IdleMission(benchmark::State& state) {
  Mission m;
  if (!LoadFoodCourt(m)) {
    state.SkipWithError("Food Court did not load");
    return;
  }
  World& w = *m.world;
  std::vector<double> frames;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(kIndexed ? MissionController(w) : ScanEveryObject(w));
    w.Step(kFrame);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["median_frame_ms"] = Median(frames);
  state.counters["objects"] = static_cast<double>(w.objects().size());
}
void BM_IdleMissionIndexedSearch(benchmark::State& state) { IdleMission<true>(state); }
void BM_IdleMissionScanningSearch(benchmark::State& state) { IdleMission<false>(state); }
BENCHMARK(BM_IdleMissionIndexedSearch)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_IdleMissionScanningSearch)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
