#pragma once
// Batch playtests: one map and time of day played by the autopilot on many seeds, several
// at a time on threads (one World each, nothing shared), summed up in a table or one JSON
// object. The same seeds give the same table.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/stackup/HeadlessMission.h"

namespace stackup {

struct PlaytestOptions {
  std::string map = "Food Court";
  bool night = false;
  int runs = 10;
  int jobs = 1;
  std::uint64_t firstSeed = 1;  // runs use seeds firstSeed .. firstSeed + runs - 1
  double seconds = 900.0;       // cap on each run's game time
  std::string contentDir;
};

struct PlaytestRun {
  std::uint64_t seed = 0;
  MissionOutcome outcome;
};

// Play every run; `progress(done, total)` is called on the calling thread as runs finish.
std::vector<PlaytestRun> RunPlaytest(const PlaytestOptions& options,
                                     const std::function<void(int, int)>& progress = {});

// The table a designer reads, and the same as one JSON object.
std::string FormatPlaytestTable(const PlaytestOptions& options, const std::vector<PlaytestRun>& runs);
std::string FormatPlaytestJson(const PlaytestOptions& options, const std::vector<PlaytestRun>& runs);

}  // namespace stackup
