/*
 * Cuts a run of encoded frames into packets by walking the frame headers and sending whenever the
 * next frame would overflow the packet being gathered.
 */
#include "net/client/PacketSplitter.h"

#include "net/protocol/MessageCodec.h"

namespace stackup::net {

void SendInPackets(ClientTransport& transport, Channel channel, std::span<const std::uint8_t> frames,
                   std::size_t maxPacket) {
  if (frames.size() <= maxPacket) {
    if (!frames.empty()) transport.Send(channel, frames);
    return;
  }
  FrameReader reader(frames);
  RawFrame frame;
  std::size_t start = 0, end = 0;  // the packet being gathered: [start, end)
  while (reader.Next(frame)) {
    const std::size_t frameEnd = static_cast<std::size_t>(frame.frame.data() + frame.frame.size() - frames.data());
    // With a limit of 100 and frames ending at 60, 90 and 140, bytes 0 to 90 go first and the next
    // packet starts at 90.
    if (frameEnd - start > maxPacket && end > start) {
      transport.Send(channel, frames.subspan(start, end - start));
      start = end;
    }
    end = frameEnd;
  }
  if (reader.malformed()) end = frames.size();
  if (end > start) transport.Send(channel, frames.subspan(start, end - start));
}

}  // namespace stackup::net
