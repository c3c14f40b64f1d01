#pragma once
// One bare protocol client on its own ENet socket, for bench_net's attacks: it says and
// sends whatever it is told, at the pace it is told, as no game client would.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/protocol/Messages.h"

struct _ENetHost;
struct _ENetPeer;

namespace stackup::net {

class RawClient {
 public:
  RawClient();
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Connect to 127.0.0.1:port and greet with `app`; false when that does not happen in 3 s.
  bool Connect(std::uint16_t port, const std::string& app);
  // Create a room (or join a random one) and wait for it; false when refused or no room.
  bool Enter(bool create);
  void Send(const Message& m, Channel channel = Channel::Reliable);
  void SendBytes(std::span<const std::uint8_t> packet, Channel channel = Channel::Reliable);
  // Handle what has arrived, waiting up to `ms` for the first event.
  void Service(int ms);
  // Service until everything sent has been acknowledged, for at most `ms`.
  void Drain(int ms);
  void Close();

  bool connected() const { return peer_ != nullptr && connected_; }
  DisconnectCause cause() const { return cause_; }
  std::int32_t actor() const { return actor_; }
  std::uint64_t framesReceived() const { return frames_; }

 private:
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool welcomed_ = false;
  bool joined_ = false;
  bool noRoom_ = false;
  DisconnectCause cause_ = DisconnectCause::None;
  std::int32_t actor_ = 0;
  std::uint64_t frames_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace stackup::net
