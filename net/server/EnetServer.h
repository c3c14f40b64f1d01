#pragma once
// The room server on a UDP socket (ENet underneath). One service loop on the calling
// thread: wait for traffic, hand every event to the RoomServer, then flush once.
// The transport's own defences live here: a connection attempt the server cannot take (user
// cap, no free slot, too many from one address, shutting down) is answered at once with its
// cause and costs no slot; half-open handshakes and peers that have gone silent are ended.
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
  // Connections and handshakes at once from one IP address. One address is one player's
  // machine or a household behind one router; 16 leaves room for a LAN party.
  std::size_t maxPerAddress = 16;
};

// Timeouts of the transport, chosen so a dead peer is noticed within about two seconds
// while a live one on a poor link (5 % loss, 150 +/- 50 ms each way) is never dropped:
// both ends ping every 250 ms when nothing else flows, so a live peer is silent for two
// seconds only if every one of the (at least six) datagrams it sends meanwhile is lost.
struct EnetTimeouts {
  static constexpr std::uint32_t kPingIntervalMs = 250;
  static constexpr std::uint32_t kSilenceMs = 2000;    // a connected peer heard from for this long is dead
  static constexpr std::uint32_t kHandshakeMs = 3000;  // a connection not completed by then is dropped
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
  // Disconnect every peer and give the notices a moment to leave; attempts to connect
  // meanwhile are refused with the shutdown cause.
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
