// The stackup program as a user runs it: a short headless mission prints its summary and
// exits 0, a longer one places the player, one seed gives one run, the choice reaches the
// store file, and a wrong flag value or a broken content folder fails with a message.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"

extern char** environ;

namespace stackup::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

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
    dir_ = fs::temp_directory_path() / ("stackup-smoke-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Run the program with `flags`, its stdout and stderr kept apart.
  ProgramRun Stackup(const std::vector<std::string>& flags) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args{STACKUP_BINARY};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProgramRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "could not start " << STACKUP_BINARY;
      return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  fs::path dir_;
};

TEST_F(StackupProgram, AShortRunStartsTheMissionAndSaysSo) {
  const ProgramRun run = Stackup({"--seconds", "3", "--prefs", ":memory:"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"stackup headless mission: seed 1, 180 frames", "map: Food Court (day)",
                           "population after thinning: hostiles ", "mission started: yes",
                           "player: in the staging room", "health: 100", "progress: Hostiles Neutralized 0/"})
    EXPECT_NE(run.out.find(line), std::string::npos) << "no '" << line << "' in:\n" << run.out;
}

TEST_F(StackupProgram, ALongerRunPlacesThePlayerAndRepeatsWithItsSeed) {
  // The restaurant's intro is the shortest, so the player is on the map 5 s in.
  const std::vector<std::string> flags{"--map", "Restaurant", "--night", "--seconds", "8", "--seed", "7", "--prefs", ":memory:"};
  const ProgramRun first = Stackup(flags);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("map: Restaurant (night)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("player: on the map at"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("0.00 m from its spawn"), std::string::npos) << first.out;
  EXPECT_EQ(Stackup(flags).out, first.out) << "the same seed ran differently";
}

TEST_F(StackupProgram, TheChoiceIsWrittenToTheStoreFile) {
  const fs::path file = dir_ / "prefs.db";
  const ProgramRun run = Stackup({"--map", "Ship", "--night", "--seconds", "0.5", "--prefs", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  World world;
  PrefSettings settings;
  settings.path = file.string();
  const PrefStore store(world, settings);
  EXPECT_EQ(Read(store, pref::CurrentLevelIndex), 4);
  EXPECT_EQ(Read(store, pref::NightMode), 1);
  EXPECT_EQ(Read(store, pref::Offline), 1);
  EXPECT_EQ(Read(store, pref::QuickPlay), 0);
}

struct BadRun {
  const char* name;
  std::vector<std::string> flags;
  const char* message;  // expected on stderr
};

// Test names show the case, not the bytes of the record.
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class StackupRefuses : public StackupProgram, public ::testing::WithParamInterface<BadRun> {};

TEST_P(StackupRefuses, WithAMessageAndNoRun) {
  std::vector<std::string> flags = GetParam().flags;
  for (std::string& f : flags)
    if (f == "<empty dir>") f = dir_.string();
  flags.insert(flags.end(), {"--prefs", ":memory:"});
  const ProgramRun run = Stackup(flags);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("stackup headless mission"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, StackupRefuses,
    ::testing::Values(BadRun{"UnknownMap", {"--map", "Atlantis"}, "--map: Atlantis not in {Food Court,"},
                      BadRun{"MapNameCase", {"--map", "food court"}, "--map: food court not in"},
                      BadRun{"NegativeSeconds", {"--seconds", "-1"}, "--seconds: must be a number of seconds"},
                      BadRun{"NotANumber", {"--seconds", "nan"}, "--seconds: must be a number of seconds"},
                      BadRun{"NegativeSeed", {"--seed", "-1"}, "--seed: must be a whole number from 0"},
                      BadRun{"SeedPastTheRange", {"--seed", "18446744073709551616"}, "--seed: must be a whole number from 0"},
                      BadRun{"MissingContent", {"--content", "/nonexistent/stackup"}, "--content: Directory does not exist"},
                      BadRun{"EmptyContent", {"--content", "<empty dir>"}, "did not load (see above); nothing was run"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
