// Separate stackup processes in a room of the real stackup-server on 127.0.0.1: two players
// meet by the created room's code, start, and reach the map with the same population; the
// host is killed and the other player takes over; the server goes and the last player
// leaves with the disconnect message and a failing status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/e2e/ServerProcess.h"

extern char** environ;

namespace stackup::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One stackup process with its output in files of its own.
class Client {
 public:
  Client(fs::path dir, std::string name) : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {}
  ~Client() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Start(const std::vector<std::string>& flags) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args{STACKUP_BINARY};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, STACKUP_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
  }
  std::string out() const { return ReadAll(out_); }
  std::string err() const { return ReadAll(err_); }
  // Wait until stdout holds `pattern`; its first group (or the whole match).
  std::string WaitFor(const std::string& pattern, double seconds) const {
    const std::regex re(pattern);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      std::smatch m;
      const std::string text = out();
      if (std::regex_search(text, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }
  // The exit status, or -1 when it did not end within `seconds`.
  int Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  bool Running() {
    int status = 0;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }
  void Kill(int signal) { kill(pid_, signal); }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
};

TEST(RoomProcesses, TwoPlayersMeetByCodeTheHostDiesAndTheServerGoes) {
  const fs::path dir = fs::temp_directory_path() / ("stackup-rooms-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  net::test::ServerProcess server;
  ASSERT_TRUE(server.Start({"--region", "EU"})) << server.log();
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  const std::vector<std::string> common{"--server", address, "--prefs", ":memory:", "--seconds", "120", "--players", "2"};

  Client ann(dir, "ann"), bob(dir, "bob");
  std::vector<std::string> annFlags = common;
  annFlags.insert(annFlags.end(), {"--create", "--name", "Ann"});
  ASSERT_TRUE(ann.Start(annFlags));
  const std::string code = ann.WaitFor("room code: ([0-9]+)", 10);
  ASSERT_FALSE(code.empty()) << ann.out() << ann.err();
  EXPECT_TRUE(code.front() >= '1' && code.front() <= '4') << code;
  ASSERT_FALSE(ann.WaitFor("room: joined as host", 10).empty()) << ann.out() << ann.err();

  std::vector<std::string> bobFlags = common;
  bobFlags.insert(bobFlags.end(), {"--join", code, "--name", "Bob"});
  ASSERT_TRUE(bob.Start(bobFlags));
  EXPECT_FALSE(bob.WaitFor("room: joined as guest \\(2 players\\)", 10).empty()) << bob.out() << bob.err();

  // Both start and stand on the same map among the same hostiles, bags and traps.
  const std::string annMap = ann.WaitFor("population: [0-9]+ digest [0-9a-f]+", 30);
  const std::string bobMap = bob.WaitFor("population: [0-9]+ digest [0-9a-f]+", 30);
  ASSERT_FALSE(annMap.empty()) << ann.out() << ann.err();
  EXPECT_EQ(bobMap, annMap) << bob.out();
  EXPECT_NE(annMap, "population: 0 digest cbf29ce484222325") << "an empty map proves nothing";

  // The host dies without a word; the server promotes Bob, who plays on.
  ann.Kill(SIGKILL);
  EXPECT_EQ(ann.Wait(5), 128 + SIGKILL);
  EXPECT_FALSE(bob.WaitFor("host: this peer is now the host", 45).empty()) << bob.out() << bob.err();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(bob.Running()) << bob.err();

  // The server goes: Bob's scene drops back to the menu and the process says why.
  EXPECT_EQ(server.Stop(SIGTERM), 0) << server.log();
  const int status = bob.Wait(20);
  EXPECT_EQ(status, 3) << bob.out() << bob.err();
  EXPECT_NE(bob.err().find("stackup: disconnected from the room server"), std::string::npos) << bob.err();
  fs::remove_all(dir);
}

TEST(RoomProcesses, AWrongRoomFlagOrNoServerEndsWithAMessage) {
  const fs::path dir = fs::temp_directory_path() / ("stackup-rooms-bad-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    std::vector<std::string> flags;
    int status;  // kAnyFailure: the command line's own error status
    const char* message;
  };
  constexpr int kAnyFailure = -2;
  // Nothing listens on this loopback port.
  const std::string nobody = "127.0.0.1:9";
  const Case cases[] = {
      {{"--quick", "--create"}, kAnyFailure, "excludes"},
      {{"--join", "12;rm"}, kAnyFailure, "a room code is letters and digits"},
      {{"--join", ""}, kAnyFailure, "a room code is 1 to 16 characters"},
      {{"--players", "5", "--quick"}, kAnyFailure, "--players"},
      {{"--server", "127.0.0.1", "--quick"}, kAnyFailure, "expected HOST:PORT"},
      {{"--server", "127.0.0.1:70000", "--quick"}, kAnyFailure, "must be 1 to 65535"},
      {{"--server", nobody, "--create", "--seconds", "30"}, 3, "could not reach the room server"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Client run(dir, "run" + std::to_string(n++));
    std::vector<std::string> flags{"--prefs", ":memory:"};
    flags.insert(flags.end(), c.flags.begin(), c.flags.end());
    ASSERT_TRUE(run.Start(flags));
    const int status = run.Wait(30);
    if (c.status == kAnyFailure) EXPECT_GT(status, 0) << c.flags.front() << ": " << run.err();
    else EXPECT_EQ(status, c.status) << c.flags.front() << ": " << run.err();
    EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace stackup::test
