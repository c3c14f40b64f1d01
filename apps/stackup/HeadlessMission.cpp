/*
 * Plays one offline mission without a screen and reports how it ended. RunMission checks the map
 * name, script and trace file before it builds a world, then fills the preference store, opens a
 * local room and loads the mission scene, in that order, because the scene starts from what was
 * stored. It then steps fixed frames until the report screen shows or the game-time cap is
 * reached. RunHeadlessMission prints the account and turns the outcome into an exit status.
 */
#include "apps/stackup/HeadlessMission.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "apps/stackup/AccountPrinter.h"
#include "apps/stackup/Autopilot.h"
#include "apps/stackup/MissionWatcher.h"
#include "apps/stackup/TraceWriter.h"
#include "content/src/MapCatalog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "game/mission/Manager.h"
#include "game/setup/GameWorld.h"
#include "game/setup/MissionScene.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"
#include "net/client/NetworkClient.h"

namespace stackup {

namespace {

namespace fs = std::filesystem;

// A store file of its own for one run, removed afterwards.
class TemporaryStore {
 public:
  TemporaryStore() {
    // mkdtemp writes the chosen name over the X's, so it needs a modifiable string; if it fails,
    // `dir_` stays empty and ok() tells the caller.
    std::string pattern = (fs::temp_directory_path() / "stackup-run-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TemporaryStore() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of a
    // destructor.
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  // A copy would remove the directory while the other object still used it.
  TemporaryStore(const TemporaryStore&) = delete;
  TemporaryStore& operator=(const TemporaryStore&) = delete;
  bool ok() const { return !dir_.empty(); }
  std::string file() const { return (dir_ / "prefs.db").string(); }

 private:
  fs::path dir_;
};

// The first start of the game on this store, then what the menu stores when a single-player
// mission (or quick play) on `map` is chosen, and what the mission scene's start adds.
void PrepareStore(PrefStore& store, const fs::path& contentDir, int map, bool night, bool quick) {
  // First-run values go in before the choices below, so that the choices overwrite any defaults
  // for the same keys.
  InitMenuPrefs(store);
  InitSettingsPrefs(store, DesignedTouchLayout(contentDir), RenderSystem::kDefaultWidth, RenderSystem::kDefaultHeight);
  Write(store, pref::QuickPlay, quick ? 1 : 0);
  Write(store, pref::Offline, 1);
  Write(store, pref::CurrentLevelIndex, map);
  Write(store, pref::NightMode, night ? 1 : 0);
  InitMissionPrefs(store);
}

// False while there is no manager or no screen yet, which keeps the frame loop going while the
// scene loads.
bool ReportShown(const Manager* m) { return m && m->LevelFinishScreen && m->LevelFinishScreen->activeSelf(); }

}  // namespace

MissionOutcome RunMission(const HeadlessOptions& o, const MissionSinks& sinks) {
  MissionOutcome out;
  const int mapIndex = MapIndexOfScene(o.map);
  if (mapIndex < 0) {
    out.error = "'" + o.map + "' is not a map";
    return out;
  }
  InputRecording script;
  if (!o.script.empty()) {
    if (const LoadStatus loaded = LoadInputRecording(o.script, script); !loaded) {
      out.error = "--script: " + loaded.message;
      return out;
    }
  }
  // Declared outside the world's block because the watcher's callback writes to it for as long as
  // the world runs.
  std::optional<TraceWriter> trace;
  if (!o.trace.empty()) {
    trace.emplace(o.trace);
    if (!trace->ok()) {
      out.error = "--trace: cannot write " + o.trace;
      return out;
    }
  }
  // Also outlives the world, so the directory is removed only after the world that uses the store
  // file is gone.
  std::optional<TemporaryStore> temporary;
  GameWorldOptions options;
  options.contentDir = o.contentDir;
  if (o.prefs == kMemoryPrefs) {
    options.prefs.inMemory = true;
  } else if (o.prefs.empty()) {
    temporary.emplace();
    if (!temporary->ok()) {
      out.error = "cannot make a temporary store in " + fs::temp_directory_path().string();
      return out;
    }
    options.prefs.path = temporary->file();
  } else {
    options.prefs.path = o.prefs;
  }

  {
    World world(o.seed);
    world.log().SetEcho(!o.quiet);
    const std::string content = ContentDirOf(options);
    if (const LoadStatus status = InstallGameSystems(world, options); !status) {
      out.error = "content in " + content + " did not load; nothing was run:\n" + status.message;
      return out;
    }
    // The map is read again when it loads; a broken one would leave the mission waiting for ever.
    MapData map;
    if (const MapStatus loaded = LoadMapScene(content, o.map, map); !loaded) {
      out.error = "map '" + o.map + "' does not load: " + loaded.message;
      return out;
    }

    PrepareStore(*world.Get<PrefStore>(), content, mapIndex, o.night, o.quick);
    // What the connector does for single player: offline mode and a local room of four.
    net::NetworkClient& net = *world.Get<net::NetworkClient>();
    net.SetOfflineMode(true);
    net.CreateRoom(4);

    Input& input = *world.Get<Input>();
    std::unique_ptr<Autopilot> pilot;
    // Either the autopilot or the recorded script drives the input, not both. The input takes over
    // the scripted source and the pilot keeps a reference to it, so the pilot must not be used
    // after the world is gone.
    if (o.script.empty()) pilot = std::make_unique<Autopilot>(input.SetSource(std::make_unique<ScriptedInputSource>()));
    else input.Replay(std::move(script));
    if (!o.record.empty()) input.StartRecording();

    // Created before the scene load is requested, so it is in place for the mission's first
    // events.
    MissionWatcher watcher(world, [&](const MissionEvent& e) {
      if (trace) trace->Write(e);
      if (sinks.onEvent) sinks.onEvent(e);
    });
    world.scenes().LoadScene(kMissionSceneIndex);

    // Rounded, not cut off, since a frame length is rarely exact in binary: with frames of 0.02 s,
    // 60 s should give 3000 and not 2999.
    const auto frames = static_cast<std::uint64_t>(std::llround(o.seconds / static_cast<double>(kHeadlessFrame)));
    const auto wallStart = std::chrono::steady_clock::now();
    bool ended = false;
    while (out.frames < frames && !ended) {
      // The controls are set from the world as the last frame left it, and the step then acts on
      // them.
      if (pilot) pilot->BeforeFrame(world);
      world.Step(kHeadlessFrame);
      ++out.frames;
      if (sinks.afterFrame) sinks.afterFrame(world);
      watcher.AfterFrame();
      // Looked at after the watcher, so the events of the closing frame are still delivered. A
      // report that shows on the very last allowed frame counts as ended, not capped.
      ended = ReportShown(watcher.manager());
      if (o.speed > 0.0) {
        // Due times are measured from the start of the run, so oversleeping does not add up and a
        // late frame is caught up. At speed 2 with 0.02 s frames, frame 100 is due after 1 s;
        // speed 0 does not wait at all.
        const auto due = std::chrono::duration<double>(static_cast<double>(out.frames) * kHeadlessFrame / o.speed);
        std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(due));
      }
    }
    out.downs = watcher.downs();
    if (ended) {
      out.end = MissionEnd::Ended;
      // Must be read here, while the world still exists; the outcome carries it out of the block.
      out.report = ReadReportLine(world, watcher.startedAt(), watcher.endedAt());
      watcher.End(out.report.complete ? "complete" : "failed");
    } else {
      out.end = MissionEnd::Capped;
      watcher.End("cap");
    }
    if (!o.record.empty()) {
      std::string error;
      if (!SaveInputRecording(o.record, input.StopRecording(), error)) {
        // A recording that cannot be saved makes the whole run an error, even if the mission
        // ended.
        out.end = MissionEnd::Error;
        out.error = "--record: " + error;
      }
    }
  }
  return out;
}

int RunHeadlessMission(const HeadlessOptions& o) {
  AccountPrinter account(stdout);
  MissionSinks sinks;
  // When quiet, the callback stays empty and RunMission skips it; the final report line is printed
  // all the same.
  if (!o.quiet) sinks.onEvent = [&account](const MissionEvent& e) { account.Write(e); };
  const MissionOutcome outcome = RunMission(o, sinks);
  // Exit status is 1 for an error, 2 for the cap and 0 for a mission that ended, whether it was
  // completed or failed.
  switch (outcome.end) {
    case MissionEnd::Error: std::fprintf(stderr, "stackup: %s\n", outcome.error.c_str()); return 1;
    case MissionEnd::Capped:
      std::fprintf(stderr, "stackup: the mission did not end within %g s of game time\n", o.seconds);
      return 2;
    case MissionEnd::Ended: break;
  }
  std::fputs((FormatReportLine(outcome.report) + "\n").c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace stackup
