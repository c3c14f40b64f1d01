#pragma once
// A room server fed by hand: a sink that records what each peer was sent (and can hold it
// as unacknowledged, like a real connection), a log, and a clock the test moves.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "net/server/RoomServer.h"

namespace stackup::net {

class RecordingSink : public ServerSink {
 public:
  struct Packet {
    Channel channel;
    std::vector<std::uint8_t> bytes;
  };
  std::map<PeerId, std::vector<Packet>> packets;
  std::map<PeerId, DisconnectCause> disconnected;
  // Bytes sent and not yet acknowledged, when `holdUntilAcked` makes the sink behave like a
  // real connection; otherwise everything counts as delivered at once.
  bool holdUntilAcked = false;
  std::map<PeerId, std::size_t> queued;
  std::map<PeerId, std::size_t> sentBytes;

  void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> p) override {
    packets[peer].push_back({channel, {p.begin(), p.end()}});
    sentBytes[peer] += p.size();
    if (holdUntilAcked) queued[peer] += p.size();
  }
  std::size_t Queued(PeerId peer) const override {
    auto it = queued.find(peer);
    return it == queued.end() ? 0 : it->second;
  }
  void Disconnect(PeerId peer, DisconnectCause cause) override { disconnected[peer] = cause; }

  // Every message the peer received so far, decoded; clears the record.
  std::vector<Message> Take(PeerId peer) {
    std::vector<Message> out;
    for (const Packet& p : packets[peer]) {
      FrameReader r(p.bytes);
      RawFrame f;
      while (r.Next(f)) {
        auto m = Decode(f.type, f.body);
        EXPECT_TRUE(m.has_value()) << "server sent a malformed " << MessageTypeName(f.type);
        if (m) out.push_back(std::move(*m));
      }
    }
    packets[peer].clear();
    return out;
  }
};

class NetRoomServer : public ::testing::Test {
 public:
  static ServerConfig Config() {
    ServerConfig c;
    c.maxUsers = 8;
    return c;
  }

 protected:
  explicit NetRoomServer(ServerConfig config = Config())
      : server(config, sink, [this](std::string_view l) { log.emplace_back(l); }, [this] { return nowMs; }) {}

  void Send(PeerId peer, const Message& m, Channel ch = Channel::Reliable) {
    std::vector<std::uint8_t> packet;
    ASSERT_TRUE(Encode(m, packet));
    server.OnReceive(peer, ch, packet);
    server.Flush();
  }
  void SendRaw(PeerId peer, std::vector<std::uint8_t> packet) {
    server.OnReceive(peer, Channel::Reliable, packet);
    server.Flush();
  }
  // Connect, greet and get into a room (the first creates it, the rest join it).
  void Enter(PeerId peer, const std::string& app = "app") {
    ASSERT_TRUE(server.OnConnect(peer));
    Send(peer, HelloMsg{kProtocolVersion, app, "1.1", "p" + std::to_string(peer)});
    Send(peer, JoinRandomMsg{});
    if (std::holds_alternative<NoRoomFoundMsg>(sink.Take(peer).back())) Send(peer, CreateRoomMsg{4});
    for (auto& [p, list] : sink.packets) list.clear();
  }
  std::size_t LogLines(std::string_view needle) const {
    std::size_t n = 0;
    for (const auto& l : log) n += l.find(needle) != std::string::npos;
    return n;
  }

  RecordingSink sink;
  std::vector<std::string> log;
  std::uint64_t nowMs = 1000;
  RoomServer server;
};

}  // namespace stackup::net
