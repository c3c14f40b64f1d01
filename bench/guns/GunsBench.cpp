// One automatic gun held on full fire at 40 hostiles in "Food Court" for 10 simulated
// seconds. The cost per shot is what firing adds to the frames: each half-second burst
// (with a tail for its tracers) is timed against as many quiet frames just before it, the
// difference divided by the shots fired (shot ray and pass-through, alert, pool, flash,
// sound, tracer flight with its look-ahead, impacts); a run's figure is the median over its
// bursts, and the benchmark's the median over thirty runs. Beside it, in the same run, one bare
// Raycast of 100 m from the same eye into the same map, and the ratio of the two.
// us_tracer_flight is the tracer's share (the burst again with tracers that return at once);
// us_gun_step and us_tracer_steps split a shot between the gun's frame step and the tracers'
// steps, from the World's frame profile.
// For scale, ns_per_1m_ray is one tracer look-ahead (a 1 m ray 10 m out in the hall); a
// tracer makes one per frame of its flight.
// Run: bench_guns --benchmark_format=json   (counters: us_per_shot, ns_per_raycast, ratio)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "content/src/MapCatalog.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/BulletScriptPlayer.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunTable.h"
#include "game/equipment/GunTemplates.h"
#include "game/equipment/WeaponManager.h"
#include "game/mission/Manager.h"
#include "game/mission/MapSceneBuilder.h"
#include "game/mission/MapScenes.h"
#include "game/setup/GameWorld.h"
#include "game/shared/AudioManager.h"
#include "game/shared/PlayerMarker.h"
#include "game/shared/SimplePool.h"
#include "game/shared/SoundTable.h"

namespace stackup {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBursts = 20;       // of half a second: 10 simulated seconds of fire
constexpr int kBurstFrames = 30;
constexpr int kTailFrames = 30;   // a tracer lives under half a second
// Standing in the hall just past its south door, facing north along a column of hostiles
// and aiming a little down, at the first one's chest.
const Vec3 kEye{1.0f, 1.7f, -8.5f};
constexpr float kAimDown = 7.6f;  // degrees

// A running mission queries the physics every frame (the player's probes, the hostiles'
// sight), so the trees are brought up to date whether or not anyone shoots; this stands in
// for those queries in both halves of the measurement.
class FrameQueries : public Behaviour<FrameQueries> {
 public:
  void Update() override {
    if (PhysicsWorld* p = world().Get<PhysicsWorld>()) benchmark::DoNotOptimize(p->Raycast(kEye, Vec3::Down(), 1.0f));
  }
};

// The shooter is the local player as far as the map's furniture is concerned: the pieces look
// for the player once, as they do in a mission, instead of searching every frame.
class ShooterMark : public Behaviour<ShooterMark>, public PlayerMarker {};

struct Range {
  std::unique_ptr<World> world;
  ScriptedInputSource* keys = nullptr;
  GunScript* gun = nullptr;
};

void Die(const std::string& why) {
  std::fprintf(stderr, "bench_guns: %s\n", why.c_str());
  std::abort();
}

// Food Court with 40 hostiles across its hall and a rifle at the eye, aimed at the nearest.
Range MakeRange() {
  Range r;
  r.world = std::make_unique<World>(5);
  World& w = *r.world;
  // The systems of a headless peer, as the game installs them (nothing draws its particles).
  GameWorldOptions options;
  options.prefs.inMemory = true;
  options.localPlayer = false;
  if (const LoadStatus s = InstallGameSystems(w, options); !s) Die(s.message);
  r.keys = &w.Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>());
  // The mission's named sounds come before the map, as in a mission: the gun stops its
  // reload sounds by name on every shot.
  {
    SoundTable sounds;
    if (const LoadStatus s = LoadSoundTable(DefaultContentDir() / kSoundTableFile, sounds); !s) Die(s.message);
    w.CreateObject("AudioManager").AddComponent<AudioManager>().sounds = sounds.sounds;
  }
  {
    auto scope = w.Construct();
    if (!LoadMapInto(w, DefaultContentDir(), "Food Court")) Die("Food Court did not load");
  }
  GunTable table;
  if (const LoadStatus s = LoadGunTable(DefaultContentDir() / "tables/guns.json", table); !s) Die(s.message);
  RegisterGunEffectTemplates(w, table);
  GameObject& root = w.CreateObject("Range");
  root.AddComponent<FrameQueries>();
  BuildEffectPool(w, root);

  // The mission controller, for the masks the gun's alert uses; its staging room is not built.
  {
    auto scope = w.Construct();
    Manager& manager = w.CreateObject("Mission").AddComponent<Manager>();
    manager.EnemyMainLayer = w.layers().GetMask({"EnemyMainCol"});
  }
  // Hostiles as the game builds them, as far as shots and alerts see them: a kinematic
  // capsule body on the hostiles' main layer, hit boxes for body and head.
  const int hit = w.layers().NameToLayer("EnemyCollider");
  const int main = w.layers().NameToLayer("EnemyMainCol");
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 5; ++j) {
      GameObject& h = w.CreateObject("Hostile");
      // Eight columns 2 m apart across the hall, five rows 2 m apart down it.
      h.transform().SetPosition({-7.0f + 2.0f * static_cast<float>(i), 0, -4.0f + 2.0f * static_cast<float>(j)});
      h.SetTag("enemy");
      h.SetLayer(main);
      h.AddComponent<Rigidbody>().SetIsKinematic(true);
      h.AddComponent<CapsuleCollider>(Vec3{0, 0.9f, 0}, 0.3f, 1.8f);
      h.AddComponent<EnemyHealth>().Health = 1e9f;
      GameObject& body = w.CreateObject("Body", &h.transform());
      body.transform().SetLocalPosition({0, 1.1f, 0});
      body.SetTag("EnemyCollider");
      body.SetLayer(hit);
      body.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 0.8f, 0.3f});
      GameObject& head = w.CreateObject("Head", &h.transform());
      head.transform().SetLocalPosition({0, 1.68f, 0});
      head.SetTag("EnemyHeadCollider");
      head.SetLayer(hit);
      head.AddComponent<SphereCollider>(Vec3{}, 0.13f);
    }

  GameObject* camObject = nullptr;
  WeaponManager* weapons = nullptr;
  {
    auto scope = w.Construct();
    camObject = &w.CreateObject("Eye");
    camObject->transform().SetPositionAndRotation(kEye, Quat::Euler(kAimDown, 0, 0));
    camObject->AddComponent<Camera>();
    camObject->AddComponent<ShooterMark>();
    GameObject& rig = w.CreateObject("Weapons", &camObject->transform());
    weapons = &rig.AddComponent<WeaponManager>();
    BuildGuns(w, *camObject, rig, table, *weapons);
  }
  r.gun = weapons->Weapons.at(0)->GetComponent<GunScript>();
  r.gun->cam = camObject->GetComponent<Camera>();
  weapons->SetWeapon(0, true);
  r.gun->MagazineSize = r.gun->currentammo = 1e6f;  // no reloads in the way
  r.gun->GameStart();
  for (int f = 0; f < 60; ++f) w.Step(kFrame);  // the draw
  return r;
}

// This thread's processor time: a busy machine takes the processor away now and then, which
// would land in one burst's figure and not in the quiet frames beside it.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double StepFrames(World& w, int frames) {
  const double t0 = ThreadSeconds();
  for (int f = 0; f < frames; ++f) w.Step(kFrame);
  return ThreadSeconds() - t0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The 10 s of fire in bursts of half a second, each timed against as many quiet frames taken
// just before it, each with a tail long enough for its last tracer to come back: a frame
// without shots costs far more than the shots, so only a difference taken close in time
// stands out of the machine's noise. Gives the median cost of one shot over the bursts.
// One burst: the trigger held for half a second, then a tail for its last tracer. Gives the
// shots fired; the frames' time goes to `seconds`.
double Burst(Range& r, World& w, double& seconds) {
  r.keys->SetButton(Button::Fire1, true);
  const float before = r.gun->currentammo;
  seconds = StepFrames(w, kBurstFrames);
  r.keys->SetButton(Button::Fire1, false);
  seconds += StepFrames(w, kTailFrames);
  return static_cast<double>(before - r.gun->currentammo);
}

double PerShot(Range& r, World& w) {
  std::vector<double> perShot;
  for (int burst = 0; burst < kBursts; ++burst) {
    const double quiet = StepFrames(w, kBurstFrames + kTailFrames);
    double firing = 0;
    const double shots = Burst(r, w, firing);
    if (shots < 4) return -1;
    perShot.push_back((firing - quiet) / shots);
  }
  return Median(perShot);
}

// Where a shot's time goes, from the World's frame profile (wall clock, every component call
// timed, so a little above the figures timed without it): the gun's own frame step beyond its
// quiet one (the shot's ray, blood, pool, flash, sound, alert) and the tracers' steps.
struct Split {
  double gun = 0, tracer = 0;
};
Split SplitPerShot(Range& r, World& w) {
  FrameProfile profile;
  w.SetProfile(&profile);
  const std::type_index gunClass(typeid(GunScript)), tracerClass(typeid(BulletScriptPlayer));
  double gunQuiet = 0, gunFiring = 0, tracers = 0, shots = 0;
  for (int burst = 0; burst < kBursts; ++burst) {
    profile.Reset();
    StepFrames(w, kBurstFrames + kTailFrames);
    gunQuiet += profile.updateByClass[gunClass];
    profile.Reset();
    double unused = 0;
    shots += Burst(r, w, unused);
    gunFiring += profile.updateByClass[gunClass];
    tracers += profile.updateByClass[tracerClass];
  }
  w.SetProfile(nullptr);
  return {(gunFiring - gunQuiet) / shots, tracers / shots};
}

void BM_FullFireAt40Hostiles(benchmark::State& state) {
  Range r = MakeRange();
  World& w = *r.world;
  PhysicsWorld& physics = *w.Get<PhysicsWorld>();
  Camera& cam = *r.gun->cam;
  const std::uint32_t tracerMask = w.layers().GetMask({"Default", "Floor", "Wall", "Glass", "Props", "Door", "Gadget"});
  double perShot = 0, perRay = 0, shortRay = 0, withoutFlight = 0;
  const float life =
      w.Shared<SimplePool::Channels>().objects[3].front()->GetComponent<BulletScriptPlayer>()->destroyAfter;
  // Once through the fire before it is timed: what a mission does once (the first wake of
  // each pooled copy, the blood copies made as they are first needed) is not a shot's cost.
  PerShot(r, w);
  for (auto _ : state) {
    perShot = PerShot(r, w);
    if (perShot < 0) state.SkipWithError("the gun did not keep firing");
    state.SetIterationTime(perShot);

    // The same bursts with tracers that go back at once: what is left is the shot without
    // its flight, so the flight's share shows.
    for (const Ref<GameObject>& t : w.Shared<SimplePool::Channels>().objects[3])
      if (t) t->GetComponent<BulletScriptPlayer>()->destroyAfter = 0.0f;
    withoutFlight = PerShot(r, w);
    for (const Ref<GameObject>& t : w.Shared<SimplePool::Channels>().objects[3])
      if (t) t->GetComponent<BulletScriptPlayer>()->destroyAfter = life;

    // The bare ray: same eye, the same spread of directions, 100 m, the shot's mask.
    std::vector<Vec3> dirs;
    for (int i = 0; i < 256; ++i) {
      const float a = 0.5f + w.random().Range(-r.gun->hipfire_error, r.gun->hipfire_error);
      const float b = 0.5f + w.random().Range(-r.gun->hipfire_error, r.gun->hipfire_error);
      dirs.push_back(cam.ViewportPointToRay({a, b, 0}).direction);
    }
    int hits = 0;
    const double t0 = ThreadSeconds();
    for (int rep = 0; rep < 40; ++rep)
      for (const Vec3& d : dirs) hits += physics.Raycast(kEye, d, 100.0f, r.gun->enemylayer).has_value() ? 1 : 0;
    perRay = (ThreadSeconds() - t0) / (40.0 * 256.0);
    benchmark::DoNotOptimize(hits);
    const double t1 = ThreadSeconds();
    for (int rep = 0; rep < 40; ++rep)
      for (const Vec3& d : dirs) hits += physics.Raycast(kEye + d * 10.0f, d, 1.0f, tracerMask).has_value() ? 1 : 0;
    shortRay = (ThreadSeconds() - t1) / (40.0 * 256.0);
  }
  const Split split = SplitPerShot(r, w);
  state.counters["us_gun_step"] = split.gun * 1e6;
  state.counters["us_tracer_steps"] = split.tracer * 1e6;
  state.counters["ns_per_1m_ray"] = shortRay * 1e9;
  state.counters["us_tracer_flight"] = (perShot - withoutFlight) * 1e6;
  state.counters["us_per_shot"] = perShot * 1e6;
  state.counters["ns_per_raycast"] = perRay * 1e9;
  state.counters["ratio"] = perShot / perRay;
}
// Thirty runs of the 10 s, each in a World of its own after a first 10 s untimed: the median
// over them is what counts, so a run the machine disturbed is one figure of thirty.
BENCHMARK(BM_FullFireAt40Hostiles)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace stackup

BENCHMARK_MAIN();
