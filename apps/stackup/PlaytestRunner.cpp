/*
 * Plays a batch of missions on worker threads and boils the outcomes down to a table or a JSON
 * object. RunPlaytest sizes the result list up front and fixes the seeds, then the workers claim
 * indices from an atomic counter and fill in their own slots, while the calling thread waits on a
 * condition variable and reports progress. Results therefore stand in seed order, whatever order
 * the missions finish in. Both formatters go through TallyOf, which takes its means and extremes
 * from SpreadOf, so the two outputs agree.
 */
#include "apps/stackup/PlaytestRunner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

namespace stackup {

namespace {

// Tally::ranks is indexed in this order, and both outputs list the ranks in it.
constexpr std::array<const char*, 6> kRanks{"F", "D", "C", "B", "A", "S"};

struct Spread {
  double mean = 0, min = 0, max = 0;
  int count = 0;
};

// Mean and extremes of `value` over the runs that count: errors are always left out, and
// `endedOnly` leaves out capped runs as well. Values 4, 7 and 10 give mean 7, min 4 and max 10.
template <class Fn>
Spread SpreadOf(const std::vector<PlaytestRun>& runs, bool endedOnly, Fn value) {
  Spread s;
  double sum = 0;
  for (const PlaytestRun& r : runs) {
    if (r.outcome.end == MissionEnd::Error) continue;
    if (endedOnly && r.outcome.end != MissionEnd::Ended) continue;
    const double v = value(r);
    // The first value seeds both extremes; starting from the zeros in Spread would pin the minimum
    // at 0 for positive values.
    if (s.count == 0) s.min = s.max = v;
    s.min = std::min(s.min, v);
    s.max = std::max(s.max, v);
    sum += v;
    ++s.count;
  }
  // With no run counted, mean, min and max all stay 0.
  s.mean = s.count ? sum / s.count : 0.0;
  return s;
}

struct Tally {
  int completed = 0, failed = 0, capped = 0, errors = 0;
  std::array<int, kRanks.size()> ranks{};
  Spread kills, bags, downs, seconds, money;
};

Tally TallyOf(const std::vector<PlaytestRun>& runs) {
  Tally t;
  for (const PlaytestRun& r : runs) {
    switch (r.outcome.end) {
      // The conditional picks which counter to increment, so a mission that ended without
      // completing counts as failed.
      case MissionEnd::Ended: ++(r.outcome.report.complete ? t.completed : t.failed); break;
      case MissionEnd::Capped: ++t.capped; break;
      case MissionEnd::Error: ++t.errors; break;
    }
    // Capped and failed-to-run missions have no place in the rank counts, so those add up to at
    // most completed plus failed.
    if (r.outcome.end != MissionEnd::Ended) continue;
    for (std::size_t i = 0; i < kRanks.size(); ++i)
      if (r.outcome.report.rank == kRanks[i]) ++t.ranks[i];
  }
  t.kills = SpreadOf(runs, true, [](const PlaytestRun& r) { return r.outcome.report.kills; });
  t.bags = SpreadOf(runs, true, [](const PlaytestRun& r) { return r.outcome.report.intel; });
  // Downs come straight from the outcome and not from the report, so capped runs are counted here
  // too, unlike in the other spreads.
  t.downs = SpreadOf(runs, false, [](const PlaytestRun& r) { return r.outcome.downs; });
  t.seconds = SpreadOf(runs, true, [](const PlaytestRun& r) { return r.outcome.report.seconds; });
  t.money = SpreadOf(runs, true, [](const PlaytestRun& r) { return r.outcome.report.moneyEarned; });
  return t;
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

nlohmann::ordered_json SpreadJson(const Spread& s) {
  return {{"mean", Round2(s.mean)}, {"min", Round2(s.min)}, {"max", Round2(s.max)}};
}

}  // namespace

std::vector<PlaytestRun> RunPlaytest(const PlaytestOptions& o, const std::function<void(int, int)>& progress) {
  // Sized once and never grown, so the workers can write to different elements without a lock.
  std::vector<PlaytestRun> runs(static_cast<std::size_t>(std::max(0, o.runs)));
  if (runs.empty()) return runs;
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i].seed = o.firstSeed + i;
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::condition_variable finished;
  int done = 0;
  // Each worker takes the next seed; a run's World and outcome are its own.
  const auto work = [&] {
    // The atomic increment hands out an index once, and a worker leaves when its index is past the
    // end. Long and short missions even out, since a free worker simply takes the next one.
    for (std::size_t i = next++; i < runs.size(); i = next++) {
      HeadlessOptions h;
      h.map = o.map;
      h.night = o.night;
      h.seconds = o.seconds;
      h.seed = runs[i].seed;
      h.prefs = kMemoryPrefs;
      h.contentDir = o.contentDir;
      h.quiet = true;
      runs[i].outcome = RunMission(h);
      {
        // The count changes under the lock so that a finish cannot slip in between the waiting
        // thread's check and its sleep.
        const std::lock_guard<std::mutex> hold(lock);
        ++done;
      }
      finished.notify_one();
    }
  };
  // More threads than runs would have nothing to do: 8 jobs for 3 runs start 3 threads.
  const int jobs = std::clamp(o.jobs, 1, std::max(1, o.runs));
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
  {
    std::unique_lock<std::mutex> hold(lock);
    // Starting at -1 makes the first wait return at once, so progress is reported as 0 of N before
    // any mission ends.
    int shown = -1;
    while (true) {
      // The wait compares counts, not notifications. If three runs finish during one progress
      // call, the next pass reports them in a single step.
      finished.wait(hold, [&] { return done != shown; });
      shown = done;
      if (progress) {
        // Drawing happens without the lock, so a slow terminal does not hold up workers that want
        // to record a finish.
        hold.unlock();
        progress(shown, o.runs);
        hold.lock();
      }
      if (shown >= o.runs) break;
    }
  }
  // The workers use this function's locals by reference, so they must end before it returns;
  // joining also makes their outcomes visible to the caller.
  for (std::thread& w : workers) w.join();
  return runs;
}

std::string FormatPlaytestTable(const PlaytestOptions& o, const std::vector<PlaytestRun>& runs) {
  const Tally t = TallyOf(runs);
  const int n = static_cast<int>(runs.size());
  std::string out;
  char line[256];
  // Formats into the shared line buffer and appends it; snprintf cuts a row that would exceed 255
  // characters.
  auto add = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    out += line;
  };
  auto spread = [&](const char* name, const Spread& s, const char* unit) {
    add("  %-14s mean %7.2f%s   min %7.2f   max %7.2f\n", name, s.mean, unit, s.min, s.max);
  };
  // The last seed is first + n - 1, so 10 runs from seed 1 print as 1-10; an empty batch repeats
  // the first seed.
  add("playtest: %s (%s), %d runs, seeds %llu-%llu\n", o.map.c_str(), o.night ? "night" : "day", n,
      static_cast<unsigned long long>(o.firstSeed), static_cast<unsigned long long>(o.firstSeed + (n > 0 ? n - 1 : 0)));
  // The share is of all runs, capped and errored ones included.
  add("  %-14s %d/%d (%.0f%%)\n", "completed", t.completed, n, n ? 100.0 * t.completed / n : 0.0);
  add("  %-14s %d\n", "failed", t.failed);
  add("  %-14s %d\n", "capped", t.capped);
  if (t.errors) add("  %-14s %d\n", "errors", t.errors);
  spread("kills", t.kills, "  ");
  spread("bags", t.bags, "  ");
  spread("downs", t.downs, "  ");
  spread("mission time", t.seconds, " s");
  spread("money", t.money, " M");
  out += "  rank          ";
  for (std::size_t i = 0; i < kRanks.size(); ++i) add(" %s %d", kRanks[i], t.ranks[i]);
  out += "\n";
  return out;
}

std::string FormatPlaytestJson(const PlaytestOptions& o, const std::vector<PlaytestRun>& runs) {
  const Tally t = TallyOf(runs);
  nlohmann::ordered_json j;
  j["event"] = "playtest";
  j["map"] = o.map;
  j["night"] = o.night;
  j["runs"] = runs.size();
  j["first_seed"] = o.firstSeed;
  j["completed"] = t.completed;
  j["failed"] = t.failed;
  j["capped"] = t.capped;
  j["errors"] = t.errors;
  // A fraction rounded to two decimals, where the table prints a percentage: 2 of 3 gives 0.67
  // here and 67% there.
  j["completion_rate"] = runs.empty() ? 0.0 : Round2(static_cast<double>(t.completed) / runs.size());
  j["kills"] = SpreadJson(t.kills);
  j["bags"] = SpreadJson(t.bags);
  j["downs"] = SpreadJson(t.downs);
  j["mission_seconds"] = SpreadJson(t.seconds);
  j["money"] = SpreadJson(t.money);
  nlohmann::ordered_json ranks;
  for (std::size_t i = 0; i < kRanks.size(); ++i) ranks[kRanks[i]] = t.ranks[i];
  j["ranks"] = ranks;
  // Each run on its own, so a designer can replay the odd one with its seed.
  nlohmann::ordered_json each = nlohmann::ordered_json::array();
  for (const PlaytestRun& r : runs) {
    // The end states other than Capped and Error fall through to the report's complete flag,
    // matching the split in TallyOf.
    const char* end = r.outcome.end == MissionEnd::Capped ? "capped"
                      : r.outcome.end == MissionEnd::Error ? "error"
                      : r.outcome.report.complete          ? "complete"
                                                           : "failed";
    nlohmann::ordered_json one;
    one["seed"] = r.seed;
    one["end"] = end;
    one["kills"] = r.outcome.report.kills;
    one["intel"] = r.outcome.report.intel;
    one["downs"] = r.outcome.downs;
    one["rank"] = r.outcome.report.rank;
    one["money_earned"] = r.outcome.report.moneyEarned;
    one["seconds"] = Round2(r.outcome.report.seconds);
    each.push_back(std::move(one));
  }
  j["results"] = std::move(each);
  return j.dump();
}

}  // namespace stackup
