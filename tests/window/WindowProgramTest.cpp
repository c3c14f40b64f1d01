// The stackup program with a display: --window --autopilot walks a mission and writes the
// screenshots asked for, --headless stays headless, and screenshot flags that do not pair
// up fail before a window opens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowTestSupport.h"

namespace stackup::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("stackup-window-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program with `args` (paths in them are our own scratch folder's, quoted).
  ProgramRun Stackup(const std::string& args) {
    const std::string command = std::string("'") + STACKUP_BINARY + "' " + args + " >'" + (dir_ / "out").string() +
                                "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(dir_ / "out");
    r.err = ReadAll(dir_ / "err");
    return r;
  }
  std::string Path(const char* name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

TEST_F(WindowProgram, TheAutopilotRunWritesEveryScreenshotAskedFor) {
  const ProgramRun r = Stackup("--window --autopilot --map Restaurant --prefs :memory: --screenshot " + Path("staging.png") +
                        " --at 0.5 --screenshot " + Path("map.png") + " --at 9");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const gl::Capture staging = ReadPng((dir_ / "staging.png").string());
  const gl::Capture map = ReadPng((dir_ / "map.png").string());
  ASSERT_EQ(staging.width, 1280);
  ASSERT_EQ(map.height, 720);
  EXPECT_GE(DistinctColours(staging), 12);
  EXPECT_GE(DistinctColours(map), 12);
  EXPECT_GT(DifferingFraction(staging, map), 0.3) << "the autopilot never left the staging room";
  EXPECT_NE(r.out.find("screenshot"), std::string::npos);
}

TEST_F(WindowProgram, HeadlessStaysHeadlessWhereThereIsADisplay) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  // One game second ends at the cap (status 2), after the headless account's first line.
  const ProgramRun r = Stackup("--headless --seconds 1 --prefs :memory:");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.out.find("mission scene loaded, offline"), std::string::npos) << r.out;
}

TEST_F(WindowProgram, ScreenshotFlagsThatDoNotPairUpFailBeforeAWindowOpens) {
  const ProgramRun r = Stackup("--window --prefs :memory: --screenshot " + Path("a.png") + " --screenshot " + Path("b.png") +
                        " --at 1");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("--at"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "a.png"));
  const ProgramRun both = Stackup("--window --headless --prefs :memory:");
  EXPECT_NE(both.exitCode, 0);
}

}  // namespace
}  // namespace stackup::test
