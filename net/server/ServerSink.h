#pragma once
// Where the room server's output goes: the ENet socket loop in the real server, the
// in-process hub in tests and offline-free multi-peer play.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "net/protocol/Protocol.h"

namespace stackup::net {

// A connection's slot number; small and reused after the connection ends.
using PeerId = std::uint32_t;

class ServerSink {
 public:
  virtual ~ServerSink() = default;
  // Deliver one packet (a run of frames) to a peer on a channel.
  virtual void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> packet) = 0;
  // End the peer's connection with `cause` once what was sent before has gone out.
  virtual void Disconnect(PeerId peer, DisconnectCause cause) = 0;
  // Bytes handed to Send for this peer that have not been delivered yet (for a reliable
  // packet: not yet acknowledged). Sinks that deliver at once report nothing waiting.
  virtual std::size_t Queued(PeerId peer) const {
    (void)peer;
    return 0;
  }
};

// One line of the server's log (the program writes them to stderr).
using LogSink = std::function<void(std::string_view line)>;

// Milliseconds on a steady clock; rate limits and log windows run on it.
using ServerClock = std::function<std::uint64_t()>;

}  // namespace stackup::net
