#pragma once
// Load for the room server's benchmark: many raw protocol clients in a few threads, each
// group of players in a room of its own, sending observed state and remote calls at fixed
// rates. Used by bench_net only; the game never links it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace stackup::net {

struct LoadOptions {
  std::uint16_t port = 0;         // the room server on 127.0.0.1
  int rooms = 250;
  int playersPerRoom = 4;
  int threads = 4;
  int clientsPerSocket = 16;      // clients sharing one ENet host (one socket)
  double frameRate = 60;          // like a game client, each sends and acknowledges once a frame
  double statesPerSecond = 20;    // per client, unreliable
  double callsPerSecond = 5;      // per client, reliable remote calls to the others
};

class LoadGenerator {
 public:
  explicit LoadGenerator(LoadOptions options);
  ~LoadGenerator();
  LoadGenerator(const LoadGenerator&) = delete;
  LoadGenerator& operator=(const LoadGenerator&) = delete;

  // Connect every client and fill every room; false (and `error`) when that takes too long.
  bool Start(std::string* error);
  // Stop sending and disconnect.
  void Stop();
  std::uint64_t sent() const { return sent_.load(); }
  std::uint64_t received() const { return received_.load(); }

 private:
  struct Worker;
  LoadOptions options_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<std::uint64_t> received_{0};
  std::atomic<int> inRoom_{0};
  std::unique_ptr<std::atomic<bool>[]> roomReady_;
  std::unique_ptr<Worker[]> workers_;
};

}  // namespace stackup::net
