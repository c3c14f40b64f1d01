#pragma once
// Runs the real stackup-server binary as a child process on loopback and reads its log.
#include <sys/types.h>

#include <string>
#include <vector>

namespace stackup::net::test {

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess();

  // Start with these extra flags on a free port; false when it does not report listening.
  bool Start(const std::vector<std::string>& flags);
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Send `signal` and wait for the exit; the exit status (or -1 on a crash or timeout).
  int Stop(int signal);
  // Everything the server wrote to stderr so far.
  const std::string& log();

 private:
  void ReadAvailable(int timeoutMs);
  pid_t pid_ = -1;
  int stderrFd_ = -1;
  int port_ = 0;
  std::string log_;
};

}  // namespace stackup::net::test
