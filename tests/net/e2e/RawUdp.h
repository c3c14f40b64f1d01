#pragma once
// Traffic a game client would never send, for the server's transport defences: many bare
// ENet connection attempts at once, handshakes that are never completed, and a link that
// loses and delays datagrams.
#include <atomic>
#include <cstdint>
#include <thread>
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
  // Service for `seconds`; each attempt gives up after `giveUpMs` without an answer.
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
