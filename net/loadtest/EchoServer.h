#pragma once
// A bare ENet echo on 127.0.0.1: the yardstick for the room server's round trip.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace stackup::net {

class EchoServer {
 public:
  // Listen on a free port and echo every packet back on its own thread; nullptr on failure.
  static std::unique_ptr<EchoServer> Start();
  ~EchoServer();
  std::uint16_t port() const { return port_; }

 private:
  EchoServer() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace stackup::net
