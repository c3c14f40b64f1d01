/*
 * Turns command-line flags into a PlaytestOptions, plays the batch through RunPlaytest and prints
 * the summary to standard output. The flags write straight into the options, whose starting values
 * double as the defaults shown in the help. The progress bar and error messages go to standard
 * error, so the table or JSON can be piped on its own. A run that ended in error suppresses the
 * summary and makes the status 1.
 */
#include "apps/stackup/PlaytestCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "apps/stackup/CommandLineChecks.h"
#include "apps/stackup/PlaytestRunner.h"

namespace stackup {

namespace {

// "[##########..........]  5/10" on one line of the terminal, redrawn in place.
void DrawProgress(int done, int total) {
  constexpr int kWidth = 30;
  // Integer division rounds down, so the bar is full only once all runs are done: 5 of 10 fills 15
  // cells, 9 of 10 fills 27. A total of zero draws a full bar instead of dividing by it.
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] %d/%d", bar.c_str(), done, total);
  if (done >= total) std::fputs("\n", stderr);
  std::fflush(stderr);
}

}  // namespace

int RunPlaytestCommand(int argc, const char* const* argv) {
  PlaytestOptions o;
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 job; 16 cores are
  // held to 8.
  o.jobs = static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  bool json = false;
  CLI::App app{"Stackup playtest: the autopilot plays one map on many seeds at once and the results are\n"
               "summed up: completion rate, kills, bags, downs, mission time, ranks and money.",
               "stackup playtest"};
  app.add_option("--map", o.map, "map to play, by its scene name")->check(CLI::IsMember(MapSceneNames()))->capture_default_str();
  app.add_flag("--night", o.night, "night missions (default: day)");
  app.add_option("--runs", o.runs, "missions to play, on seeds --seed, --seed + 1, ...")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  app.add_option("--jobs", o.jobs, "missions played at once, one thread and World each")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  app.add_option("--seed", o.firstSeed, "seed of the first run")->check(SeedNumber())->capture_default_str();
  app.add_option("--seconds", o.seconds, "cap on each mission's game time")
      ->check(NumberFrom(0, 86400, "seconds"))
      ->capture_default_str();
  app.add_option("--content", o.contentDir, "content folder (default: the source tree's)")->check(CLI::ExistingDirectory);
  app.add_flag("--json", json, "print one JSON object instead of the table");
  // CLI11 reports --help through ParseError too, so UsageExit settles the status for both help and
  // bad flags.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return UsageExit(app, e);
  }
  // With standard error redirected, RunPlaytest gets an empty function and a log file stays free
  // of redrawn bars.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  const std::vector<PlaytestRun> runs = RunPlaytest(o, terminal ? DrawProgress : std::function<void(int, int)>{});
  for (const PlaytestRun& r : runs) {
    if (r.outcome.end == MissionEnd::Error) {
      std::fprintf(stderr, "stackup playtest: %s\n", r.outcome.error.c_str());
      return 1;
    }
  }
  // The JSON text comes without a line break, while the table already ends in one.
  const std::string out = json ? FormatPlaytestJson(o, runs) + "\n" : FormatPlaytestTable(o, runs);
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace stackup
