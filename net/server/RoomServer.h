#pragma once
// The room service's logic, free of any socket: pools by application identifier and
// version text, rooms of up to four, random join, host promotion, relayed and buffered
// remote calls and creations. The ENet loop and the in-process hub feed it connections
// and packets and carry its output. Everything from a peer is validated; a malformed or
// unauthorised message is dropped and logged, and nothing else is disturbed.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol/MessageCodec.h"
#include "net/protocol/Messages.h"
#include "net/server/BufferedLog.h"
#include "net/server/ServerConfig.h"
#include "net/server/ServerSink.h"

namespace stackup::net {

struct ServerStats {
  std::uint64_t messagesIn = 0;    // frames received and accepted
  std::uint64_t deliveries = 0;    // relayed frames handed to recipients (one per recipient)
  std::uint64_t dropped = 0;       // frames refused as malformed or not allowed
  std::uint64_t packetsOut = 0;    // packets handed to the sink
};

class RoomServer {
 public:
  RoomServer(ServerConfig config, ServerSink& sink, LogSink log);
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // A new connection. False when the user cap refuses it (the sink is told to disconnect).
  bool OnConnect(PeerId peer);
  // A packet from a connected peer. Frames are judged by type, not by the channel they came
  // on; relayed frames leave on the channel of their type (state unreliable, the rest reliable).
  void OnReceive(PeerId peer, Channel channel, std::span<const std::uint8_t> packet);
  // The connection ended (either side); the peer leaves its room.
  void OnDisconnect(PeerId peer);
  // Hand every batched packet to the sink; call once per service loop.
  void Flush();

  const ServerConfig& config() const { return config_; }
  const ServerStats& stats() const { return stats_; }
  std::size_t userCount() const { return users_; }
  std::size_t roomCount() const;
  // Pools (application identifier and version pairs) that still have a connection.
  std::size_t poolCount() const { return poolIndex_.size(); }

 private:
  struct Peer {
    bool connected = false;
    bool greeted = false;
    int pool = -1;
    int room = -1;
    std::int32_t actor = 0;
    std::string name;
    std::array<std::vector<std::uint8_t>, kChannelCount> out;
    bool dirty = false;
    std::uint32_t malformedLogged = 0;
  };
  struct Member {
    PeerId peer;
    std::int32_t actor;
  };
  struct Room {
    bool inUse = false;
    std::int32_t id = 0;
    int pool = -1;
    bool open = true;
    std::uint8_t maxPlayers = kMaxRoomPlayers;
    std::vector<Member> members;  // in join order; the first is promoted when the host leaves
    std::int32_t host = 0;
    std::int32_t nextActor = 1;
    std::vector<RoomProperty> properties;
    BufferedLog buffered;
  };
  struct Pool {
    std::vector<int> rooms;
    std::size_t peers = 0;  // greeted connections; at zero the pool is forgotten
    std::string key;
  };

  Peer* Find(PeerId peer);
  void HandleFrame(PeerId id, Peer& peer, const RawFrame& frame);
  void HandleHello(PeerId id, Peer& peer, std::span<const std::uint8_t> body);
  // Rpc, Instantiate, Destroy, State: checked in place, stamped and copied to recipients.
  void HandleRelay(PeerId id, Peer& peer, const RawFrame& frame);
  // Keep the stamped frame in scratch_ in the room's history for later joiners.
  void Remember(PeerId id, Peer& peer, Room& room, std::int32_t viewId);
  void JoinRoom(PeerId id, Peer& peer, int roomIndex);
  void LeaveRoom(PeerId id, Peer& peer);
  int CreateRoom(int pool, std::uint8_t maxPlayers);
  // One greeted connection of the pool has gone.
  void ReleasePool(int index);
  void Drop(PeerId id, Peer& peer, std::string_view why);
  // Tell the peer why, send what is queued for it, and end its connection.
  void Kick(PeerId id, Peer& peer, DisconnectCause cause);

  void SendMessage(PeerId id, const Message& m);
  void SendToRoom(const Room& room, const Message& m, PeerId except);
  void Append(PeerId id, Channel channel, std::span<const std::uint8_t> frame);
  const Member* FindMember(const Room& room, std::int32_t actor) const;

  ServerConfig config_;
  ServerSink& sink_;
  LogSink log_;
  std::mt19937_64 rng_;
  std::vector<Peer> peers_;
  std::vector<PeerId> dirty_;
  std::vector<Room> rooms_;
  std::vector<int> freeRooms_;
  std::vector<Pool> pools_;
  std::vector<int> freePools_;
  std::unordered_map<std::string, int> poolIndex_;
  std::vector<std::uint8_t> scratch_;  // one stamped frame on its way to its recipients
  std::vector<std::uint8_t> encodeScratch_;
  std::vector<int> candidates_;
  std::int32_t nextRoomId_ = 1;
  std::size_t users_ = 0;
  ServerStats stats_;
};

}  // namespace stackup::net
