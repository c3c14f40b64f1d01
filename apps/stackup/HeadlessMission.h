#pragma once
// One offline mission without a display, as a player goes through it: the store's first-run
// steps, the menu's choice written to the store, the mission scene in offline mode, staging,
// the start zone, the intro, placement, play, extraction or failure and the report, with
// "Money" paid into the store. The World steps at a fixed 1/60 s from a seed; the input
// comes from the autopilot or from a script, and may be recorded.
#include <cstdint>
#include <functional>
#include <string>

#include "apps/stackup/MissionEvent.h"
#include "apps/stackup/ReportLine.h"

namespace stackup {

class World;

struct HeadlessOptions {
  std::string map = "Food Court";  // a scene name of the map table
  bool night = false;
  bool quick = false;              // the map and time of day drawn as quick play does
  double seconds = 900.0;          // cap on game time
  std::uint64_t seed = 1;
  std::string prefs;               // store file; empty: a fresh temporary one; ":memory:" keeps nothing
  std::string contentDir;          // empty: the source tree's content folder
  std::string script;              // input to replay instead of the autopilot
  std::string record;              // write the run's input here
  std::string trace;               // write the run's trace here (JSON lines)
  double speed = 0.0;              // game seconds per wall-clock second; 0: as fast as possible
  bool quiet = false;              // no account, no console echo: only the report line
};

// The store setting that keeps nothing on disk.
inline constexpr const char* kMemoryPrefs = ":memory:";
// Frames are this long, always.
inline constexpr float kHeadlessFrame = 1.0f / 60.0f;

enum class MissionEnd : std::uint8_t {
  Ended,   // the report was shown (extracted or failed)
  Capped,  // the game-time cap passed first
  Error,   // nothing ran: see MissionOutcome::error
};

struct MissionOutcome {
  MissionEnd end = MissionEnd::Error;
  std::string error;        // why nothing ran (a file, the content, the map)
  ReportLine report;        // filled when Ended
  int downs = 0;            // times the local player went down
  std::uint64_t frames = 0; // frames stepped
};

// Where a run's events go as they happen (any may be empty).
struct MissionSinks {
  std::function<void(const MissionEvent&)> onEvent;
  // After every frame, before the end is tested: tools and tests may look at the World (or,
  // in tests, stand in for parts of the game that a build lacks).
  std::function<void(World&)> afterFrame;
};

// Run one mission. Touches nothing global: safe to run several at once on threads.
MissionOutcome RunMission(const HeadlessOptions& options, const MissionSinks& sinks = {});

// The program's run: the account on stdout as it happens (unless quiet), the report line at
// the end, messages on stderr. Exit status 0 ended, 1 usage or content error, 2 capped.
int RunHeadlessMission(const HeadlessOptions& options);

}  // namespace stackup
