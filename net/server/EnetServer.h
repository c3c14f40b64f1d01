#pragma once
// The room server on a UDP socket (ENet underneath). One service loop on the calling
// thread: wait for traffic, hand every event to the RoomServer, then flush once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "net/server/RoomServer.h"

namespace stackup::net {

struct EnetServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 27015;  // 0 picks a free port; port() tells which
  ServerConfig room;
};

class EnetServer {
 public:
  // Bind the socket; nullptr and `error` set when that fails.
  static std::unique_ptr<EnetServer> Create(const EnetServerOptions& options, LogSink log, std::string* error);
  ~EnetServer();

  // The bound UDP port.
  std::uint16_t port() const;
  // Serve until `stop` becomes true (checked at least every `pollMs` milliseconds), then
  // disconnect every peer with the shutdown cause.
  void Run(const std::atomic<bool>& stop, int pollMs = 50);
  // One service pass: wait up to timeoutMs for traffic, dispatch all of it, flush.
  void ServiceOnce(int timeoutMs);
  // Disconnect every peer and give the notices a moment to leave.
  void Shutdown();

  const RoomServer& rooms() const;
  // Service passes run so far (throughput per pass shows how well the loop batches).
  std::uint64_t passes() const;

 private:
  struct Impl;
  explicit EnetServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace stackup::net
