// Whole missions in one process, as the program runs them: the end by extraction (the
// autopilot taps the button) and by failure, the report line against the report screen and
// the store, the trace of a recorded run against its replay, and the cap to the frame.
//
// Until hostiles that die and bags that can be taken exist, a test stands in for them by
// raising the controller's counters once the player is on the map, as the hostiles' deaths
// would; everything after that (button, tap, report, store) is the real flow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <fstream>
#include <iterator>
#include <vector>

#include "apps/stackup/AccountPrinter.h"
#include "apps/stackup/HeadlessMission.h"
#include "apps/stackup/TraceWriter.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyAI.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "game/player/Player.h"
#include "game/setup/GameWorld.h"
#include "game/setup/MissionScene.h"

namespace stackup {
namespace {

namespace fs = std::filesystem;

Manager* MissionController(World& world) {
  for (Manager* m : world.FindObjectsOfType<Manager>(true))
    if (!m->Menu) return m;
  return nullptr;
}

// Every hostile of the map falls and every bag is taken at once, 5.5 s after the player is
// placed (the hostiles' deaths and the bags' pick-ups would raise these counters).
void ObjectivesDone(World& world) {
  // The map's own hostiles stay out of it, so the figures are the stand-in's alone.
  if (GameObject* hostiles = world.Find("Enemies")) hostiles->SetActive(false);
  Manager* m = MissionController(world);
  if (!m || !m->PlayerOnLevel || m->GameEnd || m->EnemiesKilled > 0 || world.time().timeAsDouble() <= 16.5) return;
  m->EnemiesKilled = m->EnemiesKilledNeeded;
  m->BagsCollected = m->BagsNeeded;
}

// The player's wounds heal at once (the tests that use it are about something else).
void KeepStanding(World& world) {
  Manager* m = MissionController(world);
  if (Player* p = m ? m->player.get() : nullptr; p && !p->Downed) p->health = 100;
}

struct Played {
  MissionOutcome outcome;
  std::vector<MissionEvent> events;
  // The report screen's texts and the store when the report showed.
  std::string kills, intel, surrendered, complete, rank, earned;
  int storedMoney = -1;
};

Played Play(HeadlessOptions o, const std::function<void(World&)>& standIn) {
  Played run;
  o.quiet = true;
  if (o.prefs.empty()) o.prefs = kMemoryPrefs;
  MissionSinks sinks;
  sinks.onEvent = [&run](const MissionEvent& e) { run.events.push_back(e); };
  sinks.afterFrame = [&](World& world) {
    if (standIn) standIn(world);
    Manager* m = MissionController(world);
    if (!m || !m->LevelFinishScreen || !m->LevelFinishScreen->activeSelf() || run.storedMoney >= 0) return;
    run.kills = m->Kills->text;
    run.intel = m->Intel_Collected->text;
    run.surrendered = m->Killed_Surrendered_Hostile->text;
    run.complete = m->Mission_Complete->text;
    run.rank = m->Rank->text;
    run.earned = m->MoneyEarned->text;
    run.storedMoney = Read(*world.Get<PrefStore>(), pref::Money);
  };
  run.outcome = RunMission(o, sinks);
  return run;
}

class HeadlessMission : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("stackup-headless-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(HeadlessMission, ExtractionEndsItAndTheReportLineIsTheScreenAndTheStore) {
  // A store that already holds money: the report's total is the balance after the reward.
  const std::string store = (dir_ / "prefs.db").string();
  {
    World world;
    PrefSettings settings;
    settings.path = store;
    PrefStore prefs(world, settings);
    Write(prefs, pref::Money, 40);
  }
  HeadlessOptions o;
  o.prefs = store;
  const Played run = Play(o, ObjectivesDone);
  ASSERT_EQ(run.outcome.end, MissionEnd::Ended) << run.outcome.error;
  const ReportLine& r = run.outcome.report;

  // Food Court keeps 11 hostiles and 4 bags: all neutralised and taken, then extracted.
  // Reward 5·11 + 10·4 + 100 = 195 M; score (55 + 20) / (55 + 20) = 1: "S".
  EXPECT_EQ(r.map, "Food Court");
  EXPECT_FALSE(r.night);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.kills, 11);
  EXPECT_EQ(r.intel, 4);
  EXPECT_EQ(r.intelNeeded, 4);
  EXPECT_EQ(r.surrenderedKilled, 0);
  EXPECT_EQ(r.rank, "S");
  EXPECT_EQ(r.moneyEarned, 195);
  EXPECT_EQ(r.moneyTotal, 40 + 195);

  // The screen said the same.
  EXPECT_EQ(run.kills, "11 Hostiles Neutralized : 55 M");
  EXPECT_EQ(run.intel, "4 Intel Collected : 40 M");
  EXPECT_EQ(run.surrendered, "0 Surrendered Hostiles Killed : + Rank");
  EXPECT_EQ(run.complete, "Mission Complete : 100 M");
  EXPECT_EQ(run.rank, "S");
  EXPECT_EQ(run.earned, "195 M earned");
  EXPECT_EQ(run.storedMoney, 235);

  // The store on disk kept it after the run.
  World world;
  PrefSettings settings;
  settings.path = store;
  const PrefStore prefs(world, settings);
  EXPECT_EQ(Read(prefs, pref::Money), 235);
  // The first start kept the designed touch layout, as the menu's settings would.
  const std::string designed = EncodeHudLayout(DesignedTouchLayout(ContentDirOf(GameWorldOptions{})));
  EXPECT_EQ(Read(prefs, pref::DefaultHUD1), designed);
  EXPECT_EQ(Read(prefs, pref::HUDLayout1), designed);

  EXPECT_EQ(FormatReportLine(r),
            "{\"event\":\"report\",\"map\":\"Food Court\",\"night\":false,\"complete\":true,\"kills\":11,\"intel\":4,"
            "\"intel_needed\":4,\"surrendered_killed\":0,\"rank\":\"S\",\"money_earned\":195,\"money_total\":235,"
            "\"seconds\":15.48}");
  // The start is at 1.05 s (the player walks into the zone); the counters rise after frame
  // 990 (the float clock reads a hair over 16.5 s there), the button shows in the next frame,
  // the autopilot taps it in the one after, at 16.533 s: 15.483 s, to the frame.
  EXPECT_NEAR(r.seconds, 15.4833, 0.5 / 60.0);
}

TEST_F(HeadlessMission, ARecordingReplaysToTheSameEventsAndReportFrameForFrame) {
  HeadlessOptions o;
  o.night = true;
  o.seed = 5;
  o.record = (dir_ / "run.input").string();
  const Played recorded = Play(o, ObjectivesDone);
  ASSERT_EQ(recorded.outcome.end, MissionEnd::Ended) << recorded.outcome.error;
  ASSERT_TRUE(recorded.outcome.report.complete);
  // The extraction was a tap, and the tap is in the file.
  std::ifstream file(o.record);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" point "), std::string::npos);
  EXPECT_NE(text.find(" down 323"), std::string::npos);

  HeadlessOptions replay = o;
  replay.record.clear();
  replay.script = o.record;
  const Played replayed = Play(replay, ObjectivesDone);
  ASSERT_EQ(replayed.outcome.end, MissionEnd::Ended) << replayed.outcome.error;
  EXPECT_EQ(replayed.outcome.frames, recorded.outcome.frames);
  EXPECT_EQ(FormatReportLine(replayed.outcome.report), FormatReportLine(recorded.outcome.report));
  ASSERT_EQ(replayed.events.size(), recorded.events.size());
  for (std::size_t i = 0; i < recorded.events.size(); ++i)
    ASSERT_EQ(TraceLine(replayed.events[i]), TraceLine(recorded.events[i])) << "event " << i;

  // Without the autopilot's tap nothing extracts: the replay really follows the file.
  std::ofstream(o.record) << "stackup-input 1\n0 end\n";
  replay.seconds = 120;
  EXPECT_EQ(Play(replay, ObjectivesDone).outcome.end, MissionEnd::Capped);
}

TEST_F(HeadlessMission, EveryoneDownFailsTheMissionWithTheFailReport) {
  // The player is knocked down 2 s after being placed (as a hostile's burst would); its
  // avatar is down too, so the host (this peer) fails the mission for everyone.
  const auto knockedDown = [](World& world) {
    Manager* m = MissionController(world);
    Player* p = m ? m->player.get() : nullptr;
    if (p && m->PlayerOnLevel && !m->GameEnd && !p->Downed && world.time().timeAsDouble() > 13.5) p->TakeDamage(500);
  };
  HeadlessOptions o;
  const Played run = Play(o, knockedDown);
  ASSERT_EQ(run.outcome.end, MissionEnd::Ended) << run.outcome.error;
  EXPECT_EQ(run.outcome.downs, 1);
  EXPECT_FALSE(run.outcome.report.complete);
  EXPECT_EQ(run.outcome.report.rank, "F");
  EXPECT_EQ(run.outcome.report.moneyEarned, 0);
  EXPECT_EQ(run.complete, "Mission Fail : 0 M");
  const auto down = std::find_if(run.events.begin(), run.events.end(),
                                 [](const MissionEvent& e) { return e.kind == MissionEvent::Kind::Down; });
  ASSERT_NE(down, run.events.end());
  const auto failed = std::find_if(run.events.begin(), run.events.end(), [](const MissionEvent& e) {
    return e.kind == MissionEvent::Kind::RemoteCall && e.name == "MissionFailedRPC";
  });
  ASSERT_NE(failed, run.events.end());
  EXPECT_EQ(run.events.back().kind, MissionEvent::Kind::End);
  EXPECT_EQ(run.events.back().name, "failed");
  // The report shows 2 s (120 frames) after the failure.
  EXPECT_EQ(run.events.back().frame, failed->frame + 120);
}

TEST_F(HeadlessMission, AHitFromOutOfSightTurnsTheViewRound) {
  // One hit 2 s after placement with nothing in view: for the next 1.5 s (90 frames) the
  // autopilot turns 6° a frame, a turn and a half; before the hit it only turns to walk.
  double turned = 0, before = 0;
  float lastYaw = 0;
  bool hit = false;
  HeadlessOptions o;
  o.seconds = 16;
  Play(o, [&](World& world) {
    // Nothing in view to fight: the map's hostiles stay out of it.
    if (GameObject* hostiles = world.Find("Enemies")) hostiles->SetActive(false);
    Manager* m = MissionController(world);
    Player* p = m ? m->player.get() : nullptr;
    if (!p || !m->PlayerOnLevel) return;
    const double t = world.time().timeAsDouble();
    const Vec3 f = p->transform().forward();
    const float yaw = std::atan2(f.x, f.z) * 57.29578f;
    float step = yaw - lastYaw;
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    lastYaw = yaw;
    if (t > 12.0 && t < 13.3) before += std::fabs(step);
    if (hit && t < 13.4 + 1.5) turned += std::fabs(step);
    if (!hit && t > 13.4) {
      p->TakeDamage(10);
      hit = true;
    }
  });
  ASSERT_TRUE(hit);
  EXPECT_LT(before, 200.0);
  EXPECT_NEAR(turned, 540.0, 12.0);
}

TEST_F(HeadlessMission, FireComesInBurstsAndALongFightEndsWithAReload) {
  // Doors off, no gun, and the hostiles' hits healed at once: the hostiles it finds do not
  // fall and neither does it, so every burst runs its full 1.2 s.
  HeadlessOptions o;
  o.seconds = 90;
  o.record = (dir_ / "run.input").string();
  Play(o, [](World& world) {
    if (GameObject* doors = world.Find("Doors")) doors->SetActive(false);
    KeepStanding(world);
  });
  InputRecording rec;
  const LoadStatus loaded = LoadInputRecording(o.record, rec);
  ASSERT_TRUE(loaded) << loaded.message;
  std::vector<std::uint64_t> presses, releases, reloads;
  for (const InputChange& c : rec.changes) {
    if (c.kind == InputChange::Kind::ButtonDown && c.code == static_cast<int>(Button::Fire1)) presses.push_back(c.frame);
    if (c.kind == InputChange::Kind::ButtonUp && c.code == static_cast<int>(Button::Fire1)) releases.push_back(c.frame);
    if (c.kind == InputChange::Kind::KeyDown && c.code == static_cast<int>(KeyCode::R)) reloads.push_back(c.frame);
  }
  ASSERT_GE(presses.size(), 3u) << "it found something to shoot at";
  ASSERT_GE(releases.size(), 2u);
  // A full burst: held 72 frames (1.2 s), let go for one frame, pressed again.
  bool fullBurst = false;
  for (std::size_t i = 0; i + 1 < presses.size() && i < releases.size(); ++i)
    if (releases[i] - presses[i] == 72 && presses[i + 1] == releases[i] + 1) fullBurst = true;
  EXPECT_TRUE(fullBurst);
  for (std::size_t i = 0; i < releases.size(); ++i) EXPECT_LE(releases[i] - presses[i], 72u) << "burst " << i;
  ASSERT_FALSE(reloads.empty()) << "a 15 s fight ends with R";
  EXPECT_GT(reloads.front(), presses.front() + 120) << "not before 2 s of trigger";
}

TEST_F(HeadlessMission, TheCapStopsAtItsLastFrame) {
  struct Case {
    double seconds;
    std::uint64_t frames;
  };
  // Whole frames of 1/60 s, rounded to the nearest.
  for (const Case c : {Case{0.0, 0}, Case{1.0 / 60.0, 1}, Case{0.5, 30}, Case{2.0, 120}, Case{2.009, 121}}) {
    HeadlessOptions o;
    o.seconds = c.seconds;
    const Played run = Play(o, nullptr);
    EXPECT_EQ(run.outcome.end, MissionEnd::Capped) << c.seconds;
    EXPECT_EQ(run.outcome.frames, c.frames) << c.seconds;
  }
}

// Until the guns and hostiles' health exist: a stand-in trigger. While "Fire1" is held, a ray
// from the player's camera that meets a hostile for 0.5 s in a row brings it down as the
// hostile's death step would (its EnemyAI stops, the controller counts it).
class StandInGun {
 public:
  void operator()(World& world) {
    Manager* m = MissionController(world);
    Player* p = m ? m->player.get() : nullptr;
    const Input* input = world.Get<Input>();
    if (!p || !p->cam || !input || !input->GetButton(Button::Fire1)) {
      held_ = 0;
      return;
    }
    const Transform& view = p->cam->transform();
    const std::uint32_t mask = m->WallFloorGlassAllSolids | (1u << world.layers().NameToLayer("EnemyMainCol"));
    const auto hit = world.Get<PhysicsWorld>()->Raycast(view.position(), view.forward(), 60.0f, mask);
    EnemyAI* ai = hit ? hit->collider->gameObject().GetComponentInParent<EnemyAI>() : nullptr;
    if (!ai || !ai->enabled()) {
      held_ = 0;
      return;
    }
    if (++held_ < 30) return;
    held_ = 0;
    ai->SetEnabled(false);
    ++m->EnemiesKilled;
    ++shots_;
  }
  int kills() const { return shots_; }

 private:
  int held_ = 0;
  int shots_ = 0;
};

// Until bags can be taken: a bag whose centre the player stands within 0.6 m of is taken
// as the bag's own step would (counted, then removed).
void StandInBags(World& world) {
  Manager* m = MissionController(world);
  Player* p = m ? m->player.get() : nullptr;
  LevelHolder* holder = m ? m->levelholder.get() : nullptr;
  if (!p || !holder || !m->gameStart) return;
  for (const Ref<NetViewDestroy>& bag : holder->Bags) {
    GameObject* g = bag ? &bag->gameObject() : nullptr;
    if (!g || g->destroyRequested() || !g->activeInHierarchy()) continue;
    const Vec3 d = g->transform().position() - p->transform().position();
    if (d.x * d.x + d.z * d.z < 0.36f && std::fabs(d.y) < 1.5f) {
      ++m->BagsCollected;
      world.Destroy(*g);
    }
  }
}

TEST(HeadlessAutopilot, ClearsFoodCourtByDayInEightOfTenSeedsWhenGunsDoorsAndBagsWork) {
  // Until doors open to a tap they are taken off their hinges; the gun and the bags are the
  // stand-ins above. Ten seeds, five at a time, one World each.
  std::vector<Played> runs(10);
  std::vector<int> kills(runs.size());
  std::vector<std::thread> workers;
  for (std::size_t first = 0; first < 5; ++first)
    workers.emplace_back([&, first] {
      for (std::size_t i = first; i < runs.size(); i += 5) {
        auto gun = std::make_shared<StandInGun>();
        HeadlessOptions o;
        o.seed = i + 1;
        runs[i] = Play(o, [gun](World& world) {
          if (GameObject* doors = world.Find("Doors")) doors->SetActive(false);
          KeepStanding(world);
          (*gun)(world);
          StandInBags(world);
        });
        kills[i] = gun->kills();
      }
    });
  for (std::thread& w : workers) w.join();
  int complete = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const MissionOutcome& out = runs[i].outcome;
    if (out.end == MissionEnd::Ended && out.report.complete) ++complete;
    EXPECT_GE(out.report.kills, kills[i]) << "seed " << i + 1 << ": every kill it made is on the report";
  }
  ::testing::Test::RecordProperty("complete", complete);
  EXPECT_GE(complete, 8);
}

TEST(HeadlessAccount, SaysEachKillEachBagAndTheEnd) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  AccountPrinter account(out);
  auto gun = std::make_shared<StandInGun>();
  HeadlessOptions o;
  o.quiet = true;
  o.prefs = kMemoryPrefs;
  MissionSinks sinks;
  sinks.onEvent = [&account](const MissionEvent& e) { account.Write(e); };
  sinks.afterFrame = [gun](World& world) {
    if (GameObject* doors = world.Find("Doors")) doors->SetActive(false);
    KeepStanding(world);
    (*gun)(world);
    StandInBags(world);
  };
  const MissionOutcome outcome = RunMission(o, sinks);
  std::fclose(out);
  const std::string account_text(text, size);
  std::free(text);
  ASSERT_EQ(outcome.end, MissionEnd::Ended);
  for (const char* line : {"] mission scene loaded, offline", "] map 'Food Court' loaded; staging\n",
                           "] mission started: 11 hostiles, 4 intel bags; intro playing\n", "] placed on the map\n",
                           "] hostile neutralised (1/11)\n",
                           "] intel bag collected (1/4)\n", "] extracted\n", "] mission complete\n"})
    EXPECT_NE(account_text.find(line), std::string::npos) << "no '" << line << "' in:\n" << account_text;
  const std::string last = "] hostile neutralised (" + std::to_string(outcome.report.kills) + "/11)\n";
  EXPECT_NE(account_text.find(last), std::string::npos) << account_text;
  const std::string earned = "] report: " + std::to_string(outcome.report.moneyEarned) + " M earned\n";
  EXPECT_NE(account_text.find(earned), std::string::npos) << account_text;
  // One line per kill and per bag, no more.
  std::size_t kills = 0, bags = 0;
  for (std::size_t at = account_text.find("hostile neutralised"); at != std::string::npos;
       at = account_text.find("hostile neutralised", at + 1))
    ++kills;
  for (std::size_t at = account_text.find("intel bag collected"); at != std::string::npos;
       at = account_text.find("intel bag collected", at + 1))
    ++bags;
  EXPECT_EQ(kills, static_cast<std::size_t>(outcome.report.kills));
  EXPECT_EQ(bags, static_cast<std::size_t>(outcome.report.intel));
}

TEST(HeadlessTrace, EveryKindOfEventHasItsLine) {
  using Kind = MissionEvent::Kind;
  struct Case {
    MissionEvent event;
    const char* line;
  };
  const Case cases[] = {
      {{Kind::Scene, 61, 1.0333, "Food Court", "", 2, 0},
       R"({"frame":61,"time":1.0333,"event":"scene","name":"Food Court","index":2})"},
      {{Kind::RemoteCall, 79, 1.3333, "MovetoLevelStart", "GameManager", 1, 0},
       R"({"frame":79,"time":1.3333,"event":"rpc","name":"MovetoLevelStart","object":"GameManager","view":1})"},
      {{Kind::Counter, 900, 15.0, "EnemiesKilled", "", 3, 2},
       R"({"frame":900,"time":15.0,"event":"counter","name":"EnemiesKilled","value":3,"previous":2})"},
      {{Kind::HudText, 80, 1.35, "GlobalParent/Canvas/ProgressBar", "Hostiles Neutralized 0/3\nIntel", 0, 0},
       R"({"frame":80,"time":1.35,"event":"hud","name":"GlobalParent/Canvas/ProgressBar","text":"Hostiles Neutralized 0/3\nIntel"})"},
      {{Kind::Down, 5, 0.1, "", "", 0, 0}, R"({"frame":5,"time":0.1,"event":"down"})"},
      {{Kind::Revive, 6, 0.1167, "", "", 0, 0}, R"({"frame":6,"time":0.1167,"event":"revive"})"},
      {{Kind::End, 7, 0.1333, "cap", "", 0, 0}, R"({"frame":7,"time":0.1333,"event":"end","reason":"cap"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceLine(c.event), c.line);
}

}  // namespace
}  // namespace stackup
