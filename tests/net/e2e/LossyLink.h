#pragma once
// A poor link for end-to-end tests: a relay that loses and delays datagrams.
#include <atomic>
#include <thread>

namespace stackup::net::test {

// A UDP relay on 127.0.0.1 between one client and the server that drops `loss` of the
// datagrams each way and delays the rest by `delayMs` +/- `jitterMs`.
class LossyLink {
 public:
  LossyLink(int serverPort, double loss, int delayMs, int jitterMs);
  ~LossyLink();
  int port() const { return port_; }

 private:
  void Loop(double loss, int delayMs, int jitterMs);
  int serverPort_;
  int clientFd_ = -1;  // the client talks to this one
  int serverFd_ = -1;  // and this one talks to the server
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace stackup::net::test
