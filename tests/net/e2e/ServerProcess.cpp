/*
 * Spawns the server with its stderr redirected into a pipe and learns the rest from there: the log
 * text and the port the server reports. log_ grows only through ReadAvailable, which Start, Stop
 * and log() call. A pid_ above zero marks a child not yet reaped; Start and Stop put it back to -1
 * once waitpid has collected it, so a later Stop or the destructor signals nothing.
 */
#include "tests/net/e2e/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace stackup::net::test {

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Stop(SIGKILL);
  if (stderrFd_ >= 0) close(stderrFd_);
}

bool ServerProcess::Start(const std::vector<std::string>& flags) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {STACKUP_SERVER_BINARY, "--address", "127.0.0.1", "--port", "0"};
  args.insert(args.end(), flags.begin(), flags.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  stderrFd_ = fds[0];
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  // ReadAvailable reads until read() stops returning data; on a blocking pipe that last read would
  // hang.
  fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    ReadAvailable(50);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up at once (bad flags)
      pid_ = -1;
      ReadAvailable(0);
      return false;
    }
    const auto at = log_.find("listening on 127.0.0.1:");
    // Waits for the comma as well, since a partly read line could give a cut-off port; 23 is the
    // length of the searched text.
    if (at != std::string::npos && log_.find(',', at) != std::string::npos) {
      port_ = std::stoi(log_.substr(at + 23));
      return port_ > 0;
    }
  }
  // A timeout leaves the child running and pid_ set, so the destructor kills it.
  return false;
}

void ServerProcess::ReadAvailable(int timeoutMs) {
  if (stderrFd_ < 0) return;
  pollfd p{stderrFd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(stderrFd_, buf, sizeof buf)) > 0) log_.append(buf, static_cast<std::size_t>(n));
}

const std::string& ServerProcess::log() {
  ReadAvailable(0);
  return log_;
}

int ServerProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t done = 0;
  // Draining stderr while waiting keeps a full pipe from blocking the server before it can exit.
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
    ReadAvailable(20);
  }
  if (done == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  ReadAvailable(0);
  // After the forced kill done is still 0, so a timeout gives -1 although the child was reaped.
  return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace stackup::net::test
