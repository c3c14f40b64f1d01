#pragma once
// The yardstick for the room server's relay: a bare ENet server that puts the load
// generator's clients in rooms the same way (by the application identifier of their hello)
// and then forwards each packet, unread, to the other members of the sender's room, on the
// channel it came on. No checks, no stamping, no batching: the least a relay can do.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace stackup::net {

class BareRelay {
 public:
  // Listen on a free port of 127.0.0.1 and relay on its own thread; nullptr on failure.
  static std::unique_ptr<BareRelay> Start(std::size_t maxPeers, std::string* error);
  ~BareRelay();
  std::uint16_t port() const { return port_; }

  struct Snapshot {
    double cpuSeconds = 0;          // of the relay's thread
    std::uint64_t packetsIn = 0;    // packets forwarded
    std::uint64_t deliveries = 0;   // packets handed to recipients
  };
  Snapshot Take() const;

 private:
  BareRelay() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace stackup::net
