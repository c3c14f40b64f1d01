/*
 * Fills a world with walkers under one root object and later adds up what they did. Each walker
 * runs a patrol sequence alongside a repeating timed call, and both change only its own public
 * counters, which the summary reads while the world still exists. Starting places, pauses and
 * alerts all draw on the world's random source.
 */
#include "apps/stackup/DemoScene.h"

#include "engine/core/Sequence.h"
#include "engine/core/World.h"

namespace stackup {
namespace {

// Walks a square at a fixed speed and pauses at each corner for a random moment.
class Walker : public Behaviour<Walker> {
 public:
  int reached = 0;
  int alerts = 0;

  void Start() override {
    corner_ = world().random().Range(0, 4);
    StartSequence(Patrol());
    InvokeRepeating("LookAround", world().random().Range(0.5f, 1.5f), 2.0f);
  }
  void LookAround() {
    if (world().random().Value() < 0.1f) ++alerts;
  }
  // InvokeRepeating asks for the method by name, so the string here must match the one used in
  // Start.
  const MethodTable& Methods() const override {
    static const MethodTable table{Method<&Walker::LookAround>("LookAround")};
    return table;
  }

 private:
  static constexpr Vec3 kCorners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

  Sequence Patrol() {
    for (;;) {
      const Vec3 target = kCorners[corner_];
      while (Distance(transform().position(), target) > 0.01f) {
        // Two units a second whatever the frame length: a 0.02 s frame moves at most 0.04, so a
        // side of 10 takes about 5 s.
        transform().SetPosition(MoveTowards(transform().position(), target, 2.0f * world().time().deltaTime()));
        // Without this the whole side would be walked within one frame.
        co_await NextFrame{};
      }
      ++reached;
      corner_ = (corner_ + 1) % 4;
      co_await Wait(world().random().Range(0.2f, 1.0f));
    }
  }
  int corner_ = 0;
};

}  // namespace

void BuildDemoScene(World& world, int walkers) {
  // Held until the function returns, so it spans the creation of the root and all the walkers.
  auto scope = world.Construct();
  GameObject& root = world.CreateObject("Demo");
  for (int i = 0; i < walkers; ++i) {
    GameObject& w = world.CreateObject("Walker" + std::to_string(i), &root.transform());
    w.transform().SetPosition({world.random().Range(0.0f, 10.0f), 0, world.random().Range(0.0f, 10.0f)});
    w.AddComponent<Walker>();
  }
}

DemoSummary SummariseDemo(World& world) {
  DemoSummary s;
  s.frames = static_cast<int>(world.time().frameCount());
  s.gameSeconds = world.time().time();
  for (Walker* w : world.FindObjectsOfType<Walker>()) {
    ++s.walkers;
    s.waypointsReached += w->reached;
    s.alerts += w->alerts;
  }
  return s;
}

}  // namespace stackup
