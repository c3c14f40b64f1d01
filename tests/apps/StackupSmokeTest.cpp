// The stackup program as a user runs it: the account as the mission goes, the cap's exit
// status to the frame, a recording replayed to the same trace, the choice and the first-run
// steps in the store file, quick play, the playtest table, and every kind of bad flag, value
// or file refused with a message naming it and exit status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"

// POSIX leaves this declaration to the program; Stackup() walks it to build the child's
// environment, because posix_spawn is handed an explicit one.
extern char** environ;

namespace stackup::test {
namespace {

namespace fs = std::filesystem;

// What one child process left behind. The exit code stays -1 when the program could not start or
// was killed by a signal, so it can never pass for the 0, 1 or 2 that the tests expect.
struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

// Reads the bytes as they are. A file that cannot be opened gives an empty string, not an error,
// so callers that need content have to check for it.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch folder of its own per test, gone afterwards.
class StackupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time apart, and the test name keeps
    // tests within one process apart.
    dir_ = fs::temp_directory_path() / ("stackup-smoke-" + std::to_string(getpid()) + "-" + info->name());
    // A folder left by an earlier process with the same id would bring its old store file along,
    // so it is cleared first.
    fs::remove_all(dir_);
    // The name of a parameterised test holds a slash, as in WithAMessageAndExitOne/UnknownFlag, so
    // this may have to make more than one level.
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Run the program with `flags`, its stdout and stderr kept apart.
  ProgramRun Stackup(const std::vector<std::string>& flags) {
    // Output goes to files and not pipes: the child can write any amount without blocking while
    // this process does nothing but wait for it.
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A test may call Stackup() more than once in its folder. Truncating keeps the tail of a
    // longer earlier output from showing up in the later run.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // args owns the text and argv only points into it, so args must not change once the loop below
    // has taken the pointers.
    std::vector<std::string> args{STACKUP_BINARY};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawn takes no count; a null pointer ends the argument list, and likewise the
    // environment.
    argv.push_back(nullptr);
    // The headless program as a machine without a display sees it: with a display set, the
    // program would open a window.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
      // rfind with position 0 is a starts-with test. WAYLAND_DISPLAY needs its own, since
      // "DISPLAY=" is not at its start, and the equals sign keeps variables whose names merely
      // begin the same way.
      const std::string_view var(*e);
      if (var.rfind("DISPLAY=", 0) != 0 && var.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    ProgramRun run;
    pid_t pid = -1;
    // The error comes back as the return value, not through errno. The path is used as given,
    // without a search of PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    // Released before the result is looked at, so the failure return below does not leak it.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      // The ASSERT macros need a void function, so this records the failure and returns a run
      // whose exit code is -1.
      ADD_FAILURE() << "could not start " << STACKUP_BINARY;
      return run;
    }
    int status = 0;
    // Both output files are complete only once the child has ended, so the wait must come before
    // the reads.
    waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit; a crash is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  fs::path dir_;
};

// Lines of `text` that start with `prefix`.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  // Lines come back without their newline; tests that compare with the raw output add it again.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Status 2 stands for a run stopped by the cap, apart from 0 for an ended mission and 1 for
// refused input. Account lines are looked for on stdout, the reason for the status on stderr.
TEST_F(StackupProgram, ACappedRunTellsWhereItGotAndExitsTwo) {
  // In the default store (a fresh temporary one), with the default map and time of day.
  const ProgramRun run = Stackup({"--seconds", "15"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  for (const char* line : {"mission scene loaded, offline", "map 'Food Court' loaded; staging",
                           "mission started: 11 hostiles, 4 intel bags", "[  11.05 s] placed on the map",
                           "[  15.00 s] the cap on game time passed"})
    EXPECT_NE(run.out.find(line), std::string::npos) << "no '" << line << "' in:\n" << run.out;
  EXPECT_NE(run.err.find("the mission did not end within 15 s of game time"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("\"event\":\"report\""), std::string::npos) << "no report without an end";
}

// The whole number after `"key":` in a JSON line, or -1.
long long JsonNumber(const std::string& line, const std::string& key) {
  // The quotes and colon are part of the search, so a key that is only the beginning of a longer
  // one does not match.
  const std::size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  // The 3 skips two quotes and a colon: with "kills": found at 10, the number starts at 10 + 5 + 3
  // = 18. stoll stops at the first character after the digits, and throws if there are none.
  return std::stoll(line.substr(at + key.size() + 3));
}

TEST_F(StackupProgram, WithNoArgumentsItPlaysFoodCourtByDayToTheReport) {
  const ProgramRun run = Stackup({});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (const char* line : {"] map 'Food Court' loaded; staging\n", "] placed on the map\n", "] hostile neutralised (1/11)\n",
                           "] extracted\n", "] mission complete\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << "no '" << line << "' in:\n" << run.out;
  const std::vector<std::string> reports = LinesStarting(run.out, "{\"event\":\"report\",\"map\":\"Food Court\",\"night\":false,\"complete\":true,");
  ASSERT_EQ(reports.size(), 1u) << run.out;
  // Takes the tail one character longer than the report, for its newline, and so proves that
  // nothing is printed after it.
  EXPECT_EQ(run.out.substr(run.out.size() - reports.front().size() - 1), reports.front() + "\n");
}

TEST_F(StackupProgram, AnEndedMissionPrintsTheReportLineAndPaysTheStore) {
  // The real flow end to end: doors tapped open, bags taken, the extraction button tapped.
  // Seed 4 ends its mission within the cap.
  const fs::path file = dir_ / "prefs.db";
  const ProgramRun run = Stackup({"--seed", "4", "--prefs", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> reports = LinesStarting(run.out, "{\"event\":\"report\",\"map\":\"Food Court\",");
  ASSERT_EQ(reports.size(), 1u) << run.out;
  const std::string& report = reports.front();
  EXPECT_EQ(run.out.substr(run.out.size() - report.size() - 1), report + "\n") << "the report is the last line";
  // The child has exited by now, so this opens the file it wrote and reads what a later run would
  // find.
  World world;
  PrefSettings settings;
  settings.path = file.string();
  const PrefStore store(world, settings);
  EXPECT_EQ(JsonNumber(report, "money_total"), Read(store, pref::Money)) << report;
  // Total and earned can both equal the stored money only because the scratch folder had no store
  // before the run.
  EXPECT_EQ(JsonNumber(report, "money_earned"), Read(store, pref::Money)) << "a fresh store held nothing before";
  // Each bag the account told of is on the report: 10 M each, with 5 M a hostile and 100 M
  // for the extraction.
  const long long bags = JsonNumber(report, "intel"), kills = JsonNumber(report, "kills");
  std::size_t told = 0;
  for (std::size_t at = run.out.find("intel bag collected"); at != std::string::npos;
       at = run.out.find("intel bag collected", at + 1))
    ++told;
  EXPECT_EQ(static_cast<long long>(told), bags);
  const bool complete = report.find("\"complete\":true") != std::string::npos;
  // In units of a million: 11 kills, 4 bags and an extraction give 5 * 11 + 10 * 4 + 100 = 195;
  // without the extraction the same counts give 95.
  EXPECT_EQ(JsonNumber(report, "money_earned"), 5 * kills + 10 * bags + (complete ? 100 : 0)) << report;
  // Compares two truths, so it fails both for an extraction missing from the account and for one
  // told in a mission not completed.
  EXPECT_EQ(run.out.find("] extracted\n") != std::string::npos, complete) << run.out;
}

TEST_F(StackupProgram, TheCapIsCountedInWholeFrames) {
  // 0.5 s is 30 frames: the trace's end is frame 29, the last one stepped.
  const fs::path trace = dir_ / "trace.jsonl";
  const ProgramRun run = Stackup({"--seconds", "0.5", "--quiet", "--prefs", ":memory:", "--trace", trace.string()});
  EXPECT_EQ(run.exitCode, 2);
  // With --quiet even a capped run leaves stdout empty; the trace still goes to its own file.
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> ends = LinesStarting(ReadAll(trace), "{\"frame\":29,");
  ASSERT_FALSE(ends.empty()) << ReadAll(trace);
  // One frame may have several trace lines; the end event has to be the last of those for frame
  // 29.
  EXPECT_NE(ends.back().find("\"event\":\"end\",\"reason\":\"cap\""), std::string::npos) << ends.back();
}

TEST_F(StackupProgram, AReplayOfARecordingGivesTheSameTraceFrameForFrame) {
  const fs::path input = dir_ / "run.input", first = dir_ / "first.jsonl", second = dir_ / "second.jsonl";
  // Map, time of day, seed and cap are shared, which leaves the source of the input as the only
  // difference in how the two runs are played.
  const std::vector<std::string> common{"--map", "Restaurant", "--night", "--seed", "7", "--seconds", "30", "--prefs", ":memory:"};
  std::vector<std::string> record = common, replay = common;
  record.insert(record.end(), {"--record", input.string(), "--trace", first.string()});
  replay.insert(replay.end(), {"--script", input.string(), "--trace", second.string()});
  const ProgramRun recorded = Stackup(record);
  // Must follow the recorded run, which writes the input file that this one reads.
  const ProgramRun replayed = Stackup(replay);
  // Either ending will do, mission over or cap reached; only a refusal would make the comparison
  // worthless.
  EXPECT_NE(recorded.exitCode, 1) << recorded.err;
  EXPECT_EQ(replayed.exitCode, recorded.exitCode) << replayed.err;
  EXPECT_EQ(replayed.out, recorded.out);
  const std::string a = ReadAll(first), b = ReadAll(second);
  // Two empty traces would also be equal, so the recording must first be shown to hold real
  // frames.
  EXPECT_GT(LinesStarting(a, "{\"frame\"").size(), 20u) << a;
  EXPECT_NE(ReadAll(input).find(" axis "), std::string::npos) << "the autopilot's stick is in the recording";
  EXPECT_EQ(a, b);
}

TEST_F(StackupProgram, TheChoiceIsWrittenToTheStoreFile) {
  const fs::path file = dir_ / "prefs.db";
  const ProgramRun run = Stackup({"--map", "Ship", "--night", "--seconds", "0.5", "--prefs", file.string()});
  // Half a second is enough: the choice has to be in the store even though the mission never gets
  // far.
  ASSERT_EQ(run.exitCode, 2) << run.err;
  World world;
  PrefSettings settings;
  settings.path = file.string();
  const PrefStore store(world, settings);
  EXPECT_EQ(Read(store, pref::CurrentLevelIndex), 4);
  EXPECT_EQ(Read(store, pref::NightMode), 1);
  // No flag asked for this; the run itself sets it.
  EXPECT_EQ(Read(store, pref::Offline), 1);
  EXPECT_EQ(Read(store, pref::QuickPlay), 0);
  // The first run's steps: the starting guns and class, the default look and room code.
  EXPECT_EQ(Read(store, pref::CurrentSecondaryGun), 12);
  EXPECT_EQ(Read(store, pref::SensX), 3.0f);
  EXPECT_EQ(Read(store, pref::Code), "11111");
}

TEST_F(StackupProgram, QuickPlayDrawsTheMap) {
  const fs::path file = dir_ / "prefs.db";
  const ProgramRun run = Stackup({"--quick", "--seconds", "2", "--prefs", file.string()});
  ASSERT_EQ(run.exitCode, 2) << run.err;
  World world;
  PrefSettings settings;
  settings.path = file.string();
  const PrefStore store(world, settings);
  EXPECT_EQ(Read(store, pref::QuickPlay), 1);
  // No map is named in the flags and none is expected by name: a draw of anything but Restaurant
  // passes, and the next check makes sure that some map was told of.
  EXPECT_EQ(run.out.find("map 'Restaurant' loaded"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("map '"), std::string::npos) << run.out;
}

TEST_F(StackupProgram, HelpNamesEveryFlagAndExitsZero) {
  const ProgramRun run = Stackup({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag : {"--map", "--night", "--quick", "--seconds", "--seed", "--prefs", "--content", "--autopilot",
                           "--script", "--record", "--trace", "--speed", "--quiet", "--headless", "playtest"})
    EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
  // The subcommand answers --help itself, so its flags are looked for in its own output.
  const ProgramRun playtest = Stackup({"playtest", "--help"});
  EXPECT_EQ(playtest.exitCode, 0);
  for (const char* flag : {"--map", "--night", "--runs", "--jobs", "--json", "--seed", "--seconds"})
    EXPECT_NE(playtest.out.find(flag), std::string::npos) << flag;
}

TEST_F(StackupProgram, APlaytestGivesTheSameTableTwice) {
  // Three jobs may finish in any order, so equal tables also show that the output does not depend
  // on which run ends first.
  const std::vector<std::string> flags{"playtest", "--map", "Clinic", "--runs", "3", "--jobs", "3", "--seconds", "12"};
  const ProgramRun first = Stackup(flags);
  const ProgramRun second = Stackup(flags);
  // A playtest in which every run hits the cap still exits 0, unlike a single capped run, which
  // exits 2.
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  for (const char* line : {"playtest: Clinic (day), 3 runs, seeds 1-3", "completed      0/3 (0%)", "capped         3",
                           "rank           F 0 D 0 C 0 B 0 A 0 S 0"})
    EXPECT_NE(first.out.find(line), std::string::npos) << "no '" << line << "' in:\n" << first.out;
  // Stderr is a file here, not a terminal.
  EXPECT_EQ(first.err, "") << "no progress bar off a terminal";

  std::vector<std::string> json = flags;
  json.push_back("--json");
  const ProgramRun asJson = Stackup(json);
  ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
  EXPECT_EQ(asJson.out.rfind("{\"event\":\"playtest\",\"map\":\"Clinic\",\"night\":false,\"runs\":3,", 0), 0u)
      << asJson.out;
  EXPECT_NE(asJson.out.find("\"capped\":3"), std::string::npos) << asJson.out;
  // The opening bracket right before seed 1 pins it as the first result; with no --seed given,
  // three runs use seeds 1 to 3.
  EXPECT_NE(asJson.out.find("\"results\":[{\"seed\":1,\"end\":\"capped\","), std::string::npos) << asJson.out;
  EXPECT_NE(asJson.out.find("{\"seed\":3,\"end\":\"capped\","), std::string::npos) << asJson.out;
}

// One refused command line. GoogleTest builds the test name from the name field, so that must be
// unique and made of letters, digits or underscores. Flags in angle brackets are placeholders that
// the test fills in.
struct BadRun {
  const char* name;
  std::vector<std::string> flags;
  const char* message;  // expected on stderr
};

// Test names show the case, not the bytes of the record.
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture, so each case gets its own scratch folder and can
// call Stackup().
class StackupRefuses : public StackupProgram, public ::testing::WithParamInterface<BadRun> {};

TEST_P(StackupRefuses, WithAMessageAndExitOne) {
  // A copy, because the parameter is const and the placeholders have to be overwritten.
  std::vector<std::string> flags = GetParam().flags;
  // The table of cases is built before any scratch folder exists, so paths inside it can only be
  // filled in here.
  for (std::string& f : flags) {
    if (f == "<empty dir>") f = dir_.string();
    if (f == "<bad script>") {
      f = (dir_ / "bad.input").string();
      std::ofstream(f) << "stackup-input 1\n0 down 101\n3 down 101\n9 end\n";
    }
    // The parent folders do not exist, so opening fails whatever rights the user running the tests
    // has.
    if (f == "<unwritable>") f = (dir_ / "no" / "such" / "dir" / "out").string();
  }
  // Playtest cases keep exactly the flags listed, so the complaint can only be about those. The
  // empty check comes first because flags[0] needs an element.
  if (flags.empty() || flags[0] != "playtest") flags.insert(flags.end(), {"--prefs", ":memory:"});
  const ProgramRun run = Stackup(flags);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // The refusal has to come before play begins, not after part of a mission.
  EXPECT_EQ(run.out.find("placed on the map"), std::string::npos) << run.out;
}

// Several values sit just past a limit: 86400.5 is half a second over a day, and
// 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds. Messages are
// matched as parts of stderr, so a case lists only the text that matters to it. The lambda at the
// end turns the name field into the test name.
INSTANTIATE_TEST_SUITE_P(
    Flags, StackupRefuses,
    ::testing::Values(
        BadRun{"UnknownFlag", {"--bogus"}, "--bogus"},
        BadRun{"UnknownMap", {"--map", "Atlantis"}, "--map: Atlantis not in {Food Court,"},
        BadRun{"MapNameCase", {"--map", "food court"}, "--map: food court not in"},
        BadRun{"NegativeSeconds", {"--seconds", "-1"}, "--seconds: must be a number of seconds from 0 to 86400, not '-1'"},
        BadRun{"NotANumber", {"--seconds", "nan"}, "--seconds: must be a number of seconds"},
        BadRun{"SecondsPastADay", {"--seconds", "86400.5"}, "--seconds: must be a number of seconds"},
        BadRun{"NegativeSpeed", {"--speed", "-0.5"}, "--speed: must be a number of game seconds per second"},
        BadRun{"SeedNotANumber", {"--seed", "x"}, "--seed: must be a whole number from 0"},
        BadRun{"NegativeSeed", {"--seed", "-1"}, "--seed: must be a whole number from 0"},
        BadRun{"SeedPastTheRange", {"--seed", "18446744073709551616"}, "--seed: must be a whole number from 0"},
        BadRun{"MissingScript", {"--script", "/nonexistent/run.input"}, "--script: File does not exist"},
        BadRun{"BadScript", {"--script", "<bad script>"}, "bad.input: line 3: key 101 is already down"},
        BadRun{"ScriptAndAutopilot", {"--script", "<bad script>", "--autopilot"}, "--autopilot excludes --script"},
        BadRun{"UnwritableTrace", {"--trace", "<unwritable>", "--seconds", "1"}, "--trace: cannot write"},
        BadRun{"UnwritableRecord", {"--record", "<unwritable>", "--seconds", "1"}, "--record: cannot write"},
        BadRun{"MissingContent", {"--content", "/nonexistent/stackup"}, "--content: Directory does not exist"},
        BadRun{"EmptyContent", {"--content", "<empty dir>"}, "did not load; nothing was run"},
        BadRun{"PlaytestNoRuns", {"playtest", "--runs", "0"}, "--runs: Value 0 not in range 1 to 100000"},
        BadRun{"PlaytestUnknownMap", {"playtest", "--map", "Mars"}, "--map: Mars not in"},
        BadRun{"PlaytestNegativeSeed", {"playtest", "--seed", "-1"}, "--seed: must be a whole number from 0"},
        BadRun{"PlaytestFlag", {"playtest", "--speed", "1"}, "--speed"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
