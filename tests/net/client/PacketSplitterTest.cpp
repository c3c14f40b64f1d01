// A batch bigger than one packet goes out in packets cut between frames, in order.
#include <gtest/gtest.h>

#include "net/client/PacketSplitter.h"
#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

// Cuts a batch of length-prefixed frames into packets and checks the result against a transport
// that only records. Frames builds the batch, SendInPackets cuts it, and the recorder copies every
// packet because the span it receives does not own its bytes. Gluing the recorded packets together
// must give back the batch byte for byte, which rules out loss, repetition and reordering in one
// comparison.
struct RecordingTransport final : ClientTransport {
  std::vector<std::vector<std::uint8_t>> sent;
  void Connect(const std::string&) override {}
  void Send(Channel, std::span<const std::uint8_t> p) override { sent.emplace_back(p.begin(), p.end()); }
  void Flush() override {}
  void Poll(std::vector<TransportEvent>&) override {}
  void Disconnect() override {}
};

// `count` frames of `frameBytes` each, frame i filled with the byte i.
std::vector<std::uint8_t> Frames(int count, std::size_t frameBytes) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(static_cast<std::uint8_t>(MessageType::Rpc));
    // The length field counts the body without the header and is written low byte first: a
    // 2000-byte frame has a body of 1997, stored as 0xCD, 0x07. frameBytes must not be smaller
    // than the header, or this unsigned subtraction wraps, and the body must fit in 16 bits.
    const std::size_t body = frameBytes - kFrameHeaderSize;
    out.push_back(static_cast<std::uint8_t>(body & 0xff));
    out.push_back(static_cast<std::uint8_t>(body >> 8));
    // The fill byte wraps after 255, so frame 256 carries the same body as frame 0.
    for (std::size_t b = 0; b < body; ++b) out.push_back(static_cast<std::uint8_t>(i));
  }
  return out;
}

TEST(NetPacketSplitter, PacketsAreCutBetweenFramesInOrder) {
  struct Case {
    const char* name;
    int frames;
    std::size_t frameBytes;
    std::size_t maxPacket;
    std::size_t packets;
  };
  // The limit is inclusive: 10 frames of 100 bytes fill 1000 exactly. With 101-byte frames, nine
  // take 909 and a tenth would reach 1010, so it opens packet two. The burst is 360000 bytes, and
  // six packets means that each full one holds at least 1500 frames.
  const Case cases[] = {
      {"exactly one packet's worth", 10, 100, 1000, 1},
      {"one frame past it", 11, 100, 1000, 2},
      {"a frame that would cross the limit starts the next packet", 10, 101, 1000, 2},
      {"a frame larger than a packet goes alone", 3, 2000, 1000, 3},
      {"a frame's burst of 9000 calls", 9000, 40, kMaxReliablePacket, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto batch = Frames(c.frames, c.frameBytes);
    RecordingTransport t;
    SendInPackets(t, Channel::Reliable, batch, c.maxPacket);
    EXPECT_EQ(t.sent.size(), c.packets);
    std::vector<std::uint8_t> joined;
    for (const auto& p : t.sent) {
      // A frame is never split, so one that is larger than the limit has to exceed it; the size
      // check applies only where frames can fit.
      if (c.frameBytes <= c.maxPacket) {
        EXPECT_LE(p.size(), c.maxPacket);
      }
      // All frames of a case have one size, so any remainder would mean a cut inside a frame.
      EXPECT_EQ(p.size() % c.frameBytes, 0u);  // whole frames only
      joined.insert(joined.end(), p.begin(), p.end());
    }
    EXPECT_EQ(joined, batch);
  }
}

TEST(NetPacketSplitter, BytesAfterABrokenHeaderAreNotDropped) {
  // These frames make 2000 bytes, two full packets, and the stray byte added next has no length
  // behind it to measure a frame by. Which packet carries it is left open; only its arrival in
  // place is checked.
  auto batch = Frames(20, 100);
  batch.push_back(8);  // a header cut short
  RecordingTransport t;
  SendInPackets(t, Channel::Reliable, batch, 1000);
  std::vector<std::uint8_t> joined;
  for (const auto& p : t.sent) joined.insert(joined.end(), p.begin(), p.end());
  EXPECT_EQ(joined, batch);
}

}  // namespace
}  // namespace stackup::net
