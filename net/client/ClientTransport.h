#pragma once
// How a client reaches a room server: the in-process hub or UDP through ENet. The client
// sees connection events and whole packets; it never sees sockets.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/protocol/Protocol.h"

namespace stackup::net {

struct TransportEvent {
  enum class Kind : std::uint8_t { Connected, Disconnected, Packet };
  Kind kind = Kind::Packet;
  DisconnectCause cause = DisconnectCause::None;  // for Disconnected
  Channel channel = Channel::Reliable;            // for Packet
  std::vector<std::uint8_t> data;                 // for Packet
};

class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  // Begin connecting to the server of `region`; a Connected or Disconnected event follows.
  virtual void Connect(const std::string& region) = 0;
  // Queue one packet for the server (only while connected).
  virtual void Send(Channel channel, std::span<const std::uint8_t> packet) = 0;
  // Push queued packets onto the wire.
  virtual void Flush() = 0;
  // Append every event that arrived since the last poll, in arrival order.
  virtual void Poll(std::vector<TransportEvent>& out) = 0;
  // End the connection at once; no events follow.
  virtual void Disconnect() = 0;
};

}  // namespace stackup::net
