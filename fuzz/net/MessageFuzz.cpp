// Arbitrary bytes as a packet: the decoder must refuse or accept without crashing, what it
// accepts must encode back to the same bytes, and the room server must take the packet from
// a client in a busy room without crashing and without ever sending a malformed message.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/protocol/MessageCodec.h"
#include "net/server/RoomServer.h"

namespace {

using namespace stackup::net;

// Checks everything the server sends: a malformed outgoing message is a bug.
class CheckingSink final : public ServerSink {
 public:
  void Send(PeerId, Channel, std::span<const std::uint8_t> packet) override {
    FrameReader r(packet);
    RawFrame f;
    while (r.Next(f))
      if (!Decode(f.type, f.body)) std::abort();
    if (r.malformed()) std::abort();
  }
  void Disconnect(PeerId, DisconnectCause) override {}
};

void Feed(RoomServer& server, PeerId peer, const Message& m) {
  std::vector<std::uint8_t> p;
  Encode(m, p);
  server.OnReceive(peer, Channel::Reliable, p);
}

void CheckDecoder(std::span<const std::uint8_t> packet) {
  FrameReader reader(packet);
  RawFrame frame;
  std::vector<std::uint8_t> again;
  while (reader.Next(frame)) {
    std::optional<Message> m = Decode(frame.type, frame.body);
    if (!m) continue;
    again.clear();
    if (!Encode(*m, again)) std::abort();
    if (again.size() != frame.frame.size() || !std::equal(again.begin(), again.end(), frame.frame.begin())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> packet(data, size);
  CheckDecoder(packet);

  CheckingSink sink;
  ServerConfig config;
  config.maxUsers = 4;
  RoomServer server(config, sink, nullptr);
  // Two players in a room with some history, and one peer that has only connected.
  for (PeerId p : {1u, 2u, 3u}) server.OnConnect(p);
  Feed(server, 1, HelloMsg{kProtocolVersion, "app", "1.1", "a"});
  Feed(server, 2, HelloMsg{kProtocolVersion, "app", "1.1", "b"});
  Feed(server, 1, CreateRoomMsg{4});
  Feed(server, 2, JoinRandomMsg{});
  Feed(server, 1, InstantiateMsg{0, kViewIdsPerActor + 1, "Test/Probe", {}, {}});
  Feed(server, 1, RpcMsg{0, RpcTarget::ToAllBuffered, 0, kViewIdsPerActor + 1, "MarkRPC", {std::int32_t{1}}});
  server.Flush();

  // The input from a member, from an unintroduced peer, on both channels.
  server.OnReceive(2, Channel::Reliable, packet);
  server.OnReceive(3, Channel::Unreliable, packet);
  server.Flush();
  // A joiner afterwards receives whatever history the input left behind.
  server.OnConnect(4);
  Feed(server, 4, HelloMsg{kProtocolVersion, "app", "1.1", "late"});
  Feed(server, 4, JoinRandomMsg{});
  server.OnDisconnect(1);
  server.Flush();
  return 0;
}
