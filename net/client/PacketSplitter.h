#pragma once
// A frame's worth of batched messages can outgrow what the server takes in one packet
// (256 KiB); it then refuses the packet whole. The batch goes out in packets cut between
// frames, in order, so every call of a frame arrives however many there were.
#include <cstddef>
#include <span>

#include "net/client/ClientTransport.h"

namespace stackup::net {

// Reliable packets stay well under the server's limit; ENet fragments them on the wire.
inline constexpr std::size_t kMaxReliablePacket = 64 * 1024;

// Send the run of frames `frames` on `channel` in packets of at most `maxPacket` bytes
// (a frame larger than that on its own goes alone). Bytes after a broken frame header are
// sent as they are, in one last packet, so nothing is lost silently on this side.
void SendInPackets(ClientTransport& transport, Channel channel, std::span<const std::uint8_t> frames,
                   std::size_t maxPacket);

}  // namespace stackup::net
