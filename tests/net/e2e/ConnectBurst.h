#pragma once
// Connection attempts no game client makes: many bare ENet attempts at once from one socket,
// and handshakes begun and never completed.
#include <cstdint>
#include <vector>

#include "net/protocol/Protocol.h"

struct _ENetHost;

namespace stackup::net::test {

// `count` bare ENet connection attempts to 127.0.0.1:port from one socket, at once.
class ConnectBurst {
 public:
  struct Outcome {
    bool connected = false;
    bool answered = false;  // connected, or refused with a cause
    DisconnectCause cause = DisconnectCause::None;  // why it was refused or later ended
  };
  ConnectBurst(int port, int count);
  ~ConnectBurst();
  // Service for `seconds`; an attempt not answered by then counts as silent.
  void Run(double seconds);
  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  // Attempts refused or ended with `cause`.
  int Count(DisconnectCause cause) const;
  int connected() const;
  int silent() const;

 private:
  _ENetHost* host_ = nullptr;
  std::vector<Outcome> outcomes_;
};

// Send the first datagram of an ENet handshake and never answer the server's reply.
void SendHalfOpenConnect(int port, std::uint32_t connectId);

}  // namespace stackup::net::test
