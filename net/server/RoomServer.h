#pragma once
// The room service's logic, free of any socket: pools by application identifier and
// version text, rooms of up to four, random join, host promotion, relayed and buffered
// remote calls and creations. The ENet loop and the in-process hub feed it connections
// and packets and carry its output. Everything from a peer is validated; a malformed or
// unauthorised message is dropped and logged, and nothing else is disturbed.
// Work and memory are bounded per connection: a joiner's history is streamed from the
// room's log as its queue drains, one pass handles at most a share of one connection's
// frames, and a connection that lets too much pile up towards it is ended.
#include <array>
#include <deque>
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
#include "net/server/LogThrottle.h"
#include "net/server/ServerConfig.h"
#include "net/server/ServerSink.h"

namespace stackup::net {

struct ServerStats {
  std::uint64_t messagesIn = 0;    // frames received and accepted
  std::uint64_t deliveries = 0;    // relayed frames handed to recipients (one per recipient)
  std::uint64_t dropped = 0;       // frames refused as malformed or not allowed
  std::uint64_t packetsOut = 0;    // packets handed to the sink
  std::uint64_t deferredPackets = 0;  // packets (or their rest) left for a later pass by the per-connection share
};

class RoomServer {
 public:
  // Frames of one connection handled in one pass; the rest wait for the next pass.
  static constexpr std::size_t kFramesPerPass = 2048;
  // History bytes queued towards a joiner at a time; the next piece follows as it drains.
  // The first piece is small and the window doubles each time it has drained, so a joiner
  // that leaves at once (or never acknowledges) costs little, and a real one soon streams
  // at full width.
  static constexpr std::size_t kFirstReplayWindow = 16u << 10;
  static constexpr std::size_t kReplayWindow = 256u << 10;

  // `clock` defaults to the steady clock.
  RoomServer(ServerConfig config, ServerSink& sink, LogSink log, ServerClock clock = {});
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // A new connection. False when the user cap refuses it (the sink is told to disconnect).
  bool OnConnect(PeerId peer);
  // A packet from a connected peer. Frames are judged by type, not by the channel they came
  // on; relayed frames leave on the channel of their type (state unreliable, the rest reliable).
  void OnReceive(PeerId peer, Channel channel, std::span<const std::uint8_t> packet);
  // The connection ended (either side); the peer leaves its room.
  void OnDisconnect(PeerId peer);
  // Finish the pass: work left from busy connections, the next piece of each replay, every
  // batched packet to the sink, and connections too far behind ended; once per service loop.
  void Flush();
  // A line about a refused connection, through the same throttle as the server's own.
  void LogRefusal(std::string_view line);

  const ServerConfig& config() const { return config_; }
  const ServerStats& stats() const { return stats_; }
  std::size_t userCount() const { return users_; }
  std::size_t roomCount() const;
  // Pools (application identifier and version pairs) that still have a connection.
  std::size_t poolCount() const { return poolIndex_.size(); }
  // Bytes of history held over all rooms.
  std::size_t historyBytes() const { return historyBytes_; }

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
    // The room's history streamed to this joiner: entries [replayNext, replayEnd) of the log.
    bool replaying = false;
    std::uint64_t replayNext = 0;
    std::uint64_t replayEnd = 0;
    std::size_t replayWindow = 0;
    std::vector<std::uint8_t> held;  // live reliable frames waiting for the replay to end
    // Packets (or their rest) past this connection's share of a pass, in arrival order.
    std::deque<std::vector<std::uint8_t>> inbox;
    std::size_t inboxBytes = 0;
    std::uint64_t workPass = 0;
    std::size_t workDone = 0;
    double joinTokens = 0;
    std::uint64_t joinStampMs = 0;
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
  // Handle frames of one packet until the connection's share of this pass is spent; the
  // number of bytes handled (all of them when the packet ended or was given up).
  std::size_t Consume(PeerId id, Peer& peer, std::span<const std::uint8_t> packet);
  void DrainInboxes();
  void PumpReplays();
  void EndReplay(PeerId id, Peer& peer);
  bool TakeJoinToken(Peer& peer);
  std::int32_t NextActor(Room& room);
  // Forget a range of views' history and keep the server-wide total in step.
  void ForgetViews(Room& room, std::int32_t first, std::int32_t last);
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
  // Queue a frame for a peer; a joiner's live reliable frames wait behind its replay.
  void Append(PeerId id, Channel channel, std::span<const std::uint8_t> frame);
  // Queue a frame into the peer's outgoing packet, handing full packets to the sink.
  void Queue(PeerId id, Channel channel, std::span<const std::uint8_t> frame);
  const Member* FindMember(const Room& room, std::int32_t actor) const;

  ServerConfig config_;
  ServerSink& sink_;
  LogSink log_;
  ServerClock clock_;
  LogThrottle roomLog_{"room", 20, 1000};
  LogThrottle refusalLog_{"refused-connection", 20, 1000};
  std::vector<PeerId> replaying_;
  std::vector<PeerId> backlog_;
  std::vector<PeerId> behind_;
  std::uint64_t pass_ = 1;
  std::size_t historyBytes_ = 0;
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
