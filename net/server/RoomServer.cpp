/*
 * Turns the packets of connected peers into pool, room and relay state, and batches the answers
 * per peer until Flush. A packet goes through OnReceive, Consume and HandleFrame, then either
 * changes a room or is stamped and copied by HandleRelay; replies end in Queue, which fills the
 * peer's outgoing packets. Peers, rooms and pools live in vectors and refer to one another by
 * index, so freed room and pool slots are reused rather than erased. A peer must be announced with
 * OnConnect before its packets count, and Flush has to run once per loop, since it sends, streams
 * history and renews the work shares.
 */
#include "net/server/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace stackup::net {
namespace {

// Unreliable packets stay below a typical MTU so a snapshot is never fragmented; reliable
// ones may be larger (ENet fragments them) but are cut so one burst cannot grow unbounded.
constexpr std::size_t kMaxPacket[kChannelCount] = {16384, 1200};
// Counted per connection in malformedLogged: eight bad messages are logged in full, the ninth
// brings one closing line, and later ones raise the counters alone.
constexpr std::uint32_t kDropLogLimit = 8;

// Integer division gives each actor a block of kViewIdsPerActor ids. Ids from 0 to
// kViewIdsPerActor - 1 give owner 0, which no player holds because actor numbers start at 1; those
// are the scene's views, handled by the host.
std::int32_t OwnerOf(std::int32_t viewId) { return viewId / kViewIdsPerActor; }

std::uint64_t SteadyMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

// The generator is seeded from config_ and not from the parameter, which has been moved from by
// then; this relies on config_ being declared before rng_.
RoomServer::RoomServer(ServerConfig config, ServerSink& sink, LogSink log, ServerClock clock)
    : config_(std::move(config)), sink_(sink), log_(std::move(log)), clock_(std::move(clock)), rng_(config_.seed) {
  // An empty callback is replaced here, so the rest of the class can call log_ and clock_ without
  // testing them.
  if (!log_) log_ = [](std::string_view) {};
  if (!clock_) clock_ = SteadyMs;
}

void RoomServer::LogRefusal(std::string_view line) { refusalLog_.Write(log_, clock_(), line); }

// Closed rooms keep their slot in rooms_ for reuse, so the size of the vector would count too
// many.
std::size_t RoomServer::roomCount() const {
  return static_cast<std::size_t>(std::count_if(rooms_.begin(), rooms_.end(), [](const Room& r) { return r.inUse; }));
}

// Null for an unknown or ended connection. The pointer leads into peers_ and must not be kept
// across OnConnect, which may grow that vector.
RoomServer::Peer* RoomServer::Find(PeerId peer) {
  if (peer >= peers_.size() || !peers_[peer].connected) return nullptr;
  return &peers_[peer];
}

bool RoomServer::OnConnect(PeerId peer) {
  if (users_ >= config_.maxUsers) {
    LogRefusal("refused connection " + std::to_string(peer) + ": concurrent-user cap of " +
               std::to_string(config_.maxUsers) + " reached");
    sink_.Disconnect(peer, DisconnectCause::MaxUsersReached);
    return false;
  }
  // The peer id is the index itself, so the vector grows to the highest id seen and is not
  // shortened afterwards.
  if (peer >= peers_.size()) peers_.resize(peer + 1);
  Peer& p = peers_[peer];
  // Ending the old connection first takes it out of its room and pool and lowers users_;
  // overwriting the slot straight away would leave all three counting a peer that is gone.
  if (p.connected) OnDisconnect(peer);  // a reused slot whose end we never heard of
  p = Peer{};
  p.connected = true;
  // The join allowance starts full, so a new connection can join at once.
  p.joinTokens = config_.joinBurst;
  p.joinStampMs = clock_();
  for (auto& b : p.out) b.reserve(kMaxPacket[1]);
  ++users_;
  return true;
}

// Does nothing for a connection that has already ended, so a second call after Kick cannot lower
// users_ twice. The room is left before the pool is released, because closing a room still needs
// its pool entry.
void RoomServer::OnDisconnect(PeerId id) {
  Peer* peer = Find(id);
  if (!peer) return;
  if (peer->room >= 0) LeaveRoom(id, *peer);
  if (peer->pool >= 0) ReleasePool(peer->pool);
  for (auto& b : peer->out) b.clear();
  peer->held = {};
  peer->inbox.clear();
  peer->inboxBytes = 0;
  peer->connected = false;
  --users_;
}

void RoomServer::OnReceive(PeerId id, Channel, std::span<const std::uint8_t> packet) {
  Peer* peer = Find(id);
  if (!peer || packet.empty()) return;
  std::size_t used = 0;
  // A packet may be handled directly only when nothing older waits; otherwise its frames would
  // overtake those in the inbox.
  if (peer->inbox.empty()) {
    used = Consume(id, *peer, packet);
    // Handling a frame can end the connection, and then the rest of the packet must not be stored
    // in the cleared inbox.
    if (!peer->connected || used == packet.size()) return;
    // The id enters backlog_ as the inbox goes from empty to filled; later packets find it filled
    // and skip this step.
    backlog_.push_back(id);
  }
  // Behind what waits already, in arrival order. The transport bounds what one peer may
  // have waiting there; what waits here is bounded the same way.
  peer->inbox.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(used), packet.end());
  peer->inboxBytes += packet.size() - used;
  ++stats_.deferredPackets;
  if (peer->inboxBytes > config_.maxQueuedPerPeer) {
    LogRefusal("ended connection " + std::to_string(id) + ": sends faster than the server handles its frames");
    Kick(id, *peer, DisconnectCause::TooFarBehind);
  }
}

std::size_t RoomServer::Consume(PeerId id, Peer& peer, std::span<const std::uint8_t> packet) {
  // The work count is reset when the peer is first seen in a new pass, which saves Flush a walk
  // over all peers. pass_ starts at 1 and workPass at 0, so a fresh peer starts with a full share.
  if (peer.workPass != pass_) {
    peer.workPass = pass_;
    peer.workDone = 0;
  }
  FrameReader reader(packet);
  RawFrame frame;
  std::size_t used = 0;
  // The share is tested before the reader moves on, so a frame that may not be handled now is not
  // taken from the packet either.
  while (peer.workDone < kFramesPerPass && reader.Next(frame)) {
    ++peer.workDone;
    // The offset just past this frame, measured from the start of the packet; the caller keeps
    // what lies beyond it.
    used = static_cast<std::size_t>(frame.frame.data() + frame.frame.size() - packet.data());
    HandleFrame(id, peer, frame);
    if (!peer.connected) return packet.size();  // refused mid-packet
  }
  // Without a valid header the start of the next frame is unknown, so the remainder counts as
  // handled and is not kept.
  if (reader.malformed()) {
    Drop(id, peer, "broken frame header; rest of packet ignored");
    return packet.size();
  }
  // With share left, the reader has run out and the packet is finished. With 3000 frames in one
  // packet, the loop stops after 2048 and returns the offset of the next one, leaving 952 for
  // later.
  return peer.workDone < kFramesPerPass ? packet.size() : used;
}

// Peers with work left are moved to the front of backlog_ in their old order, and the tail is cut
// off. A peer that spent its share in OnReceive during this same pass gets nothing more here;
// Consume returns 0 and its packet stays whole.
void RoomServer::DrainInboxes() {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < backlog_.size(); ++i) {
    const PeerId id = backlog_[i];
    Peer& p = peers_[id];
    while (p.connected && !p.inbox.empty()) {
      std::vector<std::uint8_t>& front = p.inbox.front();
      const std::size_t used = Consume(id, p, front);
      // OnDisconnect has cleared the inbox by now, so front refers to a destroyed vector and must
      // not be touched.
      if (!p.connected) break;
      p.inboxBytes -= used;
      if (used < front.size()) {
        front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(used));
        break;  // this pass's share is spent
      }
      p.inbox.pop_front();
    }
    if (p.connected && !p.inbox.empty()) backlog_[keep++] = id;
  }
  backlog_.resize(keep);
}

void RoomServer::Drop(PeerId id, Peer& peer, std::string_view why) {
  ++stats_.dropped;
  if (peer.malformedLogged < kDropLogLimit) {
    log_("dropped a message from connection " + std::to_string(id) + ": " + std::string(why));
  } else if (peer.malformedLogged == kDropLogLimit) {
    log_("connection " + std::to_string(id) + " keeps sending bad messages; no longer logging them");
  }
  ++peer.malformedLogged;
}

void RoomServer::HandleFrame(PeerId id, Peer& peer, const RawFrame& frame) {
  // Until the hello is accepted the peer has no pool, and the join cases below use peer.pool as an
  // index without checking it.
  if (!peer.greeted && frame.type != MessageType::Hello) return Drop(id, peer, "message before hello");
  switch (frame.type) {
    case MessageType::Hello:
      if (peer.greeted) return Drop(id, peer, "second hello");
      return HandleHello(id, peer, frame.body);
    case MessageType::Rpc:
    case MessageType::Instantiate:
    case MessageType::Destroy:
    case MessageType::State:
      // Relayed types leave before the full decode: HandleRelay peeks at the few fields it needs
      // and passes the bytes on.
      return HandleRelay(id, peer, frame);
    case MessageType::JoinRandom:
    case MessageType::CreateRoom:
    case MessageType::LeaveRoom:
    case MessageType::SetRoomOpen:
    case MessageType::SetProperty:
    case MessageType::SetName:
      break;
    default:
      return Drop(id, peer, std::string("a client may not send ") + MessageTypeName(frame.type));
  }
  std::optional<Message> msg = Decode(frame.type, frame.body);
  if (!msg) return Drop(id, peer, std::string("malformed ") + MessageTypeName(frame.type));
  ++stats_.messagesIn;
  // Points into rooms_, which CreateRoom may reallocate. The create case is refused while this is
  // set, so the pointer is not used after such a move.
  Room* room = peer.room >= 0 ? &rooms_[peer.room] : nullptr;
  switch (frame.type) {
    case MessageType::JoinRandom: {
      if (room) return Drop(id, peer, "join while in a room");
      // The allowance is charged per attempt, so a join that finds no room costs as much as one
      // that succeeds.
      if (!TakeJoinToken(peer)) return Kick(id, peer, DisconnectCause::JoinsTooOften);
      candidates_.clear();
      // The choice is limited to rooms of the peer's own pool, which keeps different applications
      // and versions apart.
      for (int r : pools_[peer.pool].rooms) {
        const Room& c = rooms_[r];
        if (c.open && c.members.size() < c.maxPlayers) candidates_.push_back(r);
      }
      if (candidates_.empty()) return SendMessage(id, NoRoomFoundMsg{});
      std::uniform_int_distribution<std::size_t> pick(0, candidates_.size() - 1);
      return JoinRoom(id, peer, candidates_[pick(rng_)]);
    }
    case MessageType::CreateRoom: {
      if (room) return Drop(id, peer, "create while in a room");
      if (!TakeJoinToken(peer)) return Kick(id, peer, DisconnectCause::JoinsTooOften);
      return JoinRoom(id, peer, CreateRoom(peer.pool, std::get<CreateRoomMsg>(*msg).maxPlayers));
    }
    case MessageType::LeaveRoom:
      if (room) LeaveRoom(id, peer);
      return;
    case MessageType::SetRoomOpen: {
      if (!room || room->host != peer.actor) return Drop(id, peer, "only the host opens or closes the room");
      room->open = std::get<SetRoomOpenMsg>(*msg).open;
      return SendToRoom(*room, RoomOpenChangedMsg{room->open}, id);
    }
    case MessageType::SetProperty: {
      if (!room || room->host != peer.actor) return Drop(id, peer, "only the host sets room properties");
      auto& m = std::get<SetPropertyMsg>(*msg);
      auto it = std::find_if(room->properties.begin(), room->properties.end(),
                             [&](const RoomProperty& p) { return p.key == m.key; });
      // An existing key is looked for before the limit is tested, so a room with its full number
      // of properties can still change their values.
      if (it != room->properties.end()) {
        it->value = m.value;
      } else if (room->properties.size() >= kMaxRoomProperties) {
        return Drop(id, peer, "too many room properties");
      } else {
        room->properties.push_back({m.key, m.value});
      }
      return SendToRoom(*room, PropertyChangedMsg{m.key, m.value}, id);
    }
    case MessageType::SetName: {
      // The name is stored outside a room too; JoinRoom reads it from the peer when it announces
      // the player.
      peer.name = std::get<SetNameMsg>(*msg).name;
      if (room) SendToRoom(*room, PlayerNameChangedMsg{peer.actor, peer.name}, id);
      return;
    }
    default:
      return;
  }
}

void RoomServer::HandleHello(PeerId id, Peer& peer, std::span<const std::uint8_t> body) {
  std::optional<Message> msg = Decode(MessageType::Hello, body);
  if (!msg || std::get<HelloMsg>(*msg).appId.empty()) {
    Drop(id, peer, "malformed hello");
    return Kick(id, peer, DisconnectCause::BadHello);
  }
  auto& hello = std::get<HelloMsg>(*msg);
  if (hello.protocolVersion != kProtocolVersion) {
    LogRefusal("refused connection " + std::to_string(id) + ": protocol version " +
               std::to_string(hello.protocolVersion) + ", this server speaks " + std::to_string(kProtocolVersion));
    return Kick(id, peer, DisconnectCause::ProtocolMismatch);
  }
  ++stats_.messagesIn;
  // Length-prefixed, so no identifier and version can run together into another pair.
  std::string key = std::to_string(hello.appId.size()) + ':' + hello.appId + hello.gameVersion;
  // The application "ab" with version "c" gives "2:abc", while "a" with "bc" gives "1:abc", so
  // they get separate pools. The 0 is a placeholder, replaced below by a freed slot or a new one.
  auto [it, added] = poolIndex_.try_emplace(key, 0);
  if (added) {
    if (freePools_.empty()) {
      it->second = static_cast<int>(pools_.size());
      pools_.emplace_back();
    } else {
      it->second = freePools_.back();
      freePools_.pop_back();
    }
    pools_[it->second].key = key;
  }
  // Counted once per accepted hello. From here on peer.pool is set, which is what makes
  // OnDisconnect give the count back through ReleasePool.
  ++pools_[it->second].peers;
  peer.greeted = true;
  peer.pool = it->second;
  peer.name = std::move(hello.playerName);
  SendMessage(id, WelcomeMsg{config_.region});
}

// A token bucket: time refills it up to joinBurst and an attempt takes one whole token. With a
// burst of 8 and 1 per second, eight attempts at once empty it; a ninth 500 ms later finds 0.5 and
// is refused. The clock must not run backwards, because the unsigned difference would wrap to a
// huge refill.
bool RoomServer::TakeJoinToken(Peer& peer) {
  const std::uint64_t now = clock_();
  peer.joinTokens = std::min(config_.joinBurst, peer.joinTokens + static_cast<double>(now - peer.joinStampMs) *
                                                                      config_.joinsPerSecond / 1000.0);
  // Moved on even when the attempt is refused, since the elapsed time is already in joinTokens and
  // would otherwise be counted twice.
  peer.joinStampMs = now;
  if (peer.joinTokens < 1) return false;
  peer.joinTokens -= 1;
  return true;
}

// The peer is disconnected on return, though the reference stays valid; callers go on only after
// checking peer.connected.
void RoomServer::Kick(PeerId id, Peer& peer, DisconnectCause cause) {
  if (cause == DisconnectCause::JoinsTooOften || cause == DisconnectCause::TooFarBehind)
    LogRefusal("ended connection " + std::to_string(id) + ": " + DisconnectCauseName(cause));
  // The refusal goes out now, not behind a replay the peer will never see the end of.
  peer.replaying = false;
  peer.held = {};
  SendMessage(id, RefusedMsg{cause});
  // Sent here directly, because OnDisconnect clears these buffers and Flush skips ended
  // connections.
  for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
    if (peer.out[ch].empty()) continue;
    sink_.Send(id, static_cast<Channel>(ch), peer.out[ch]);
    ++stats_.packetsOut;
    peer.out[ch].clear();
  }
  sink_.Disconnect(id, cause);
  OnDisconnect(id);
}

void RoomServer::HandleRelay(PeerId id, Peer& peer, const RawFrame& frame) {
  if (peer.room < 0) return Drop(id, peer, std::string(MessageTypeName(frame.type)) + " outside a room");
  Room& room = rooms_[peer.room];
  const std::int32_t actor = peer.actor;
  // The incoming packet is read-only, so the frame is copied before the sender is stamped into it.
  // scratch_ must stay unchanged until Remember has stored it; messages of the server's own use
  // encodeScratch_ for that reason.
  scratch_.assign(frame.frame.begin(), frame.frame.end());
  std::span<std::uint8_t> body(scratch_.data() + kFrameHeaderSize, scratch_.size() - kFrameHeaderSize);
  if (body.size() < 4) return Drop(id, peer, std::string("malformed ") + MessageTypeName(frame.type));
  // Recipients see the actor number the server assigned, whatever the client wrote there.
  StampSender(body, actor);

  auto toMembers = [&](Channel ch, bool includeSender) {
    for (const Member& m : room.members) {
      if (m.peer == id && !includeSender) continue;
      Append(m.peer, ch, scratch_);
      ++stats_.deliveries;
    }
  };

  switch (frame.type) {
    case MessageType::Rpc: {
      RpcPeek rpc;
      if (!PeekRpc(frame.body, rpc)) return Drop(id, peer, "malformed Rpc");
      ++stats_.messagesIn;
      switch (rpc.target) {
        case RpcTarget::ToHost:
        case RpcTarget::ToPlayer: {
          const std::int32_t to = rpc.target == RpcTarget::ToHost ? room.host : rpc.targetActor;
          const Member* m = FindMember(room, to);
          if (!m) return Drop(id, peer, "remote call to a player who is not in the room");
          Append(m->peer, Channel::Reliable, scratch_);
          ++stats_.deliveries;
          return;
        }
        case RpcTarget::ToAllBufferedViaServer:
          // The sender gets its own call back too, placed in the same server order as for the
          // others.
          toMembers(Channel::Reliable, true);
          break;
        default:
          toMembers(Channel::Reliable, false);
          break;
      }
      // Kept after relaying, so a full history costs later joiners the call but not the players
      // present.
      if (IsBuffered(rpc.target)) Remember(id, peer, room, rpc.viewId);
      return;
    }
    case MessageType::Instantiate: {
      InstantiatePeek inst;
      if (!PeekInstantiate(frame.body, inst)) return Drop(id, peer, "malformed Instantiate");
      if (OwnerOf(inst.viewId) != actor) return Drop(id, peer, "creation outside the sender's view range");
      ++stats_.messagesIn;
      toMembers(Channel::Reliable, false);
      Remember(id, peer, room, inst.viewId);
      return;
    }
    case MessageType::Destroy: {
      std::int32_t viewId = 0;
      if (!PeekDestroy(frame.body, viewId)) return Drop(id, peer, "malformed Destroy");
      const std::int32_t owner = OwnerOf(viewId);
      // A player may destroy its own views; views of owner 0 are left to the current host. State
      // below follows the same rule.
      if (owner != actor && !(owner == 0 && actor == room.host))
        return Drop(id, peer, "destroy of a view the sender does not own");
      ++stats_.messagesIn;
      toMembers(Channel::Reliable, false);
      // Drops the view's creation and stored calls, so a joiner does not rebuild it. It has to run
      // before Remember, which files the destroy under the same view id and would lose it again.
      ForgetViews(room, viewId, viewId);
      // Scene objects exist in every peer's copy of the map, so a joiner must hear of the destroy.
      if (owner == 0) Remember(id, peer, room, viewId);
      return;
    }
    case MessageType::State: {
      std::int32_t viewId = 0;
      if (!PeekState(frame.body, viewId)) return Drop(id, peer, "malformed State");
      const std::int32_t owner = OwnerOf(viewId);
      if (owner != actor && !(owner == 0 && actor == room.host))
        return Drop(id, peer, "state of a view the sender does not own");
      ++stats_.messagesIn;
      // State is not remembered, and Append does not hold it back behind a replay.
      toMembers(Channel::Unreliable, false);
      return;
    }
    default:
      return;
  }
}

void RoomServer::Remember(PeerId id, Peer& peer, Room& room, std::int32_t viewId) {
  // Live peers already have the message; only joiners miss out, and only in a runaway room.
  if (historyBytes_ + scratch_.size() > config_.historyBudget)
    return Drop(id, peer, "the server's history budget is spent; not kept for joiners");
  // The room's log has a limit of its own beside the server-wide budget; the total grows only once
  // the log has taken the frame.
  if (!room.buffered.Append(viewId, scratch_)) return Drop(id, peer, "room history full; not kept for joiners");
  historyBytes_ += scratch_.size();
}

// The log's size is compared before and after: if it falls from 5000 to 3200 bytes, 1800 leave the
// server-wide total.
void RoomServer::ForgetViews(Room& room, std::int32_t first, std::int32_t last) {
  const std::size_t before = room.buffered.bytes();
  room.buffered.RemoveViewRange(first, last);
  historyBytes_ -= before - room.buffered.bytes();
}

void RoomServer::ReleasePool(int index) {
  // Identifiers come from the network, so a pool nobody uses any more must not stay behind.
  Pool& pool = pools_[index];
  if (--pool.peers > 0) return;
  // The key is needed to find the index entry, so it is erased before the slot is reset.
  poolIndex_.erase(pool.key);
  pool = Pool{};
  freePools_.push_back(index);
}

// The new room is empty and has to be joined at once: rooms are closed when their last member
// leaves. Growing rooms_ may move the rooms, so references to them do not survive this call.
int RoomServer::CreateRoom(int pool, std::uint8_t maxPlayers) {
  int index;
  if (!freeRooms_.empty()) {
    index = freeRooms_.back();
    freeRooms_.pop_back();
  } else {
    index = static_cast<int>(rooms_.size());
    rooms_.emplace_back();
  }
  Room& room = rooms_[index];
  room = Room{};
  room.inUse = true;
  // A fresh id even for a reused slot, so the id does not reveal or repeat the index.
  room.id = nextRoomId_++;
  room.pool = pool;
  room.maxPlayers = maxPlayers;
  pools_[pool].rooms.push_back(index);
  roomLog_.Write(log_, clock_(), "room " + std::to_string(room.id) + " created");
  return index;
}

std::int32_t RoomServer::NextActor(Room& room) {
  // Numbers go up as players join and wrap past the last one, skipping those in use, so
  // churn never runs a room out of them. A leaver's views are gone from every peer and from
  // the history before its number can come round again.
  for (;;) {
    const std::int32_t actor = room.nextActor;
    // The numbers run from 1 to kMaxActorNumber - 1; 0 is skipped because it marks scene views and
    // a peer without a room.
    room.nextActor = actor + 1 >= kMaxActorNumber ? 1 : actor + 1;
    if (!FindMember(room, actor)) return actor;
  }
}

void RoomServer::JoinRoom(PeerId id, Peer& peer, int roomIndex) {
  Room& room = rooms_[roomIndex];
  const std::int32_t actor = NextActor(room);
  // Added before the reply is built, so the player list in it includes the joiner.
  room.members.push_back({id, actor});
  if (room.members.size() == 1) room.host = actor;
  peer.room = roomIndex;
  peer.actor = actor;

  JoinedMsg joined;
  joined.roomId = room.id;
  joined.actor = actor;
  joined.host = room.host;
  joined.open = room.open;
  joined.maxPlayers = room.maxPlayers;
  for (const Member& m : room.members) joined.players.push_back({m.actor, peers_[m.peer].name});
  joined.properties = room.properties;
  // Must come before replaying is set, or Append would hold this message back behind the history
  // it introduces.
  SendMessage(id, joined);
  // The joiner's reliable channel carries the room first, then its history, so the history
  // is applied in order before anything live. The history is streamed from the log as the
  // joiner's queue drains (see PumpReplays); live frames wait behind it.
  if (room.buffered.size() > 0) {
    peer.replaying = true;
    peer.replayNext = 0;
    // The end is fixed at the moment of joining. Frames stored later reach the joiner live through
    // held, so streaming them as well would deliver them twice.
    peer.replayEnd = room.buffered.nextSeq();
    peer.replayWindow = kFirstReplayWindow;
    replaying_.push_back(id);
  }
  SendToRoom(room, PlayerEnteredMsg{{actor, peer.name}}, id);
}

void RoomServer::LeaveRoom(PeerId id, Peer& peer) {
  Room& room = rooms_[peer.room];
  const std::int32_t actor = peer.actor;
  std::erase_if(room.members, [&](const Member& m) { return m.peer == id; });
  peer.room = -1;
  peer.actor = 0;
  // What waited behind an unfinished replay belongs to the room the peer has left.
  peer.replaying = false;
  peer.held.clear();
  // The leaver's creations disappear on every peer, and with them their buffered history.
  ForgetViews(room, actor * kViewIdsPerActor, actor * kViewIdsPerActor + kViewIdsPerActor - 1);
  if (room.members.empty()) {
    roomLog_.Write(log_, clock_(), "room " + std::to_string(room.id) + " closed");
    // Views of owner 0 and calls on them can still be in the log, so their bytes are taken off
    // before the room is reset.
    historyBytes_ -= room.buffered.bytes();
    std::erase(pools_[room.pool].rooms, static_cast<int>(&room - rooms_.data()));
    freeRooms_.push_back(static_cast<int>(&room - rooms_.data()));
    room = Room{};
    return;
  }
  SendToRoom(room, PlayerLeftMsg{actor}, id);
  if (room.host == actor) {
    // Members stand in join order, so if 1, 2 and 3 are present and host 1 leaves, 2 takes over.
    // The others hear of the departure first, then of the new host.
    room.host = room.members.front().actor;
    SendToRoom(room, HostChangedMsg{room.host}, id);
  }
}

const RoomServer::Member* RoomServer::FindMember(const Room& room, std::int32_t actor) const {
  for (const Member& m : room.members)
    if (m.actor == actor) return &m;
  return nullptr;
}

void RoomServer::SendMessage(PeerId id, const Message& m) {
  encodeScratch_.clear();
  // A message that cannot be encoded is not sent, and the peer's buffers stay as they were.
  if (Encode(m, encodeScratch_)) Append(id, Channel::Reliable, encodeScratch_);
}

void RoomServer::SendToRoom(const Room& room, const Message& m, PeerId except) {
  encodeScratch_.clear();
  if (!Encode(m, encodeScratch_)) return;
  for (const Member& member : room.members)
    if (member.peer != except) Append(member.peer, Channel::Reliable, encodeScratch_);
}

void RoomServer::Append(PeerId id, Channel channel, std::span<const std::uint8_t> frame) {
  Peer& p = peers_[id];
  if (channel == Channel::Reliable && p.replaying) {
    p.held.insert(p.held.end(), frame.begin(), frame.end());
    // Nothing is ready to send yet, but Flush checks the size of held for peers in dirty_ alone.
    if (!p.dirty) {
      p.dirty = true;
      dirty_.push_back(id);
    }
    return;
  }
  Queue(id, channel, frame);
}

void RoomServer::Queue(PeerId id, Channel channel, std::span<const std::uint8_t> frame) {
  Peer& p = peers_[id];
  auto& buf = p.out[static_cast<std::size_t>(channel)];
  // On the unreliable channel, 1100 waiting bytes and a frame of 150 exceed 1200, so the 1100 go
  // out and the frame starts a new packet. A frame larger than the limit is not split here; it
  // travels in a packet of its own.
  if (!buf.empty() && buf.size() + frame.size() > kMaxPacket[static_cast<std::size_t>(channel)]) {
    sink_.Send(id, channel, buf);
    ++stats_.packetsOut;
    buf.clear();
  }
  buf.insert(buf.end(), frame.begin(), frame.end());
  if (!p.dirty) {
    p.dirty = true;
    dirty_.push_back(id);
  }
}

void RoomServer::PumpReplays() {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < replaying_.size(); ++i) {
    const PeerId id = replaying_[i];
    Peer& p = peers_[id];
    if (!p.connected || !p.replaying) continue;
    const BufferedLog& log = rooms_[p.room].buffered;
    // Counts what the transport still holds as well as the reliable packet being filled, which is
    // channel 0.
    const std::size_t queued = sink_.Queued(id) + p.out[0].size();
    // Doubles once at least half the window has drained, from 16 KiB to 256 KiB in four steps. The
    // test on replayNext keeps it from growing before the first piece has gone out.
    if (queued * 2 <= p.replayWindow && p.replayNext > 0) p.replayWindow = std::min(kReplayWindow, p.replayWindow * 2);
    if (queued < p.replayWindow) {
      const std::size_t budget = p.replayWindow - queued;
      std::size_t sent = 0;
      p.replayNext = log.VisitFrom(p.replayNext, p.replayEnd, [&](std::span<const std::uint8_t> f) {
        // Queue is used instead of Append, which would put the history into held while replaying
        // is set.
        Queue(id, Channel::Reliable, f);
        ++stats_.deliveries;
        sent += f.size();
        // Checked after the frame is queued, so the last one may overshoot: a budget of 16384 with
        // frames of 1000 bytes stops after 17.
        return sent < budget;
      });
    }
    if (p.replayNext >= p.replayEnd) {
      EndReplay(id, p);
      continue;
    }
    if (!p.dirty) {  // not drained yet: look again next pass
      // Marked even when nothing was queued, so Flush still measures this peer against
      // maxQueuedPerPeer.
      p.dirty = true;
      dirty_.push_back(id);
    }
    replaying_[keep++] = id;
  }
  replaying_.resize(keep);
}

void RoomServer::EndReplay(PeerId id, Peer& peer) {
  peer.replaying = false;
  std::vector<std::uint8_t> held;
  // Swapping empties held and gives its memory back when this function ends. Its frames are queued
  // one by one, so packets are still cut between frames.
  held.swap(peer.held);
  FrameReader reader(held);
  RawFrame frame;
  while (reader.Next(frame)) Queue(id, Channel::Reliable, frame.frame);
}

void RoomServer::Flush() {
  // Both steps produce output, so they run before the loop that sends it.
  DrainInboxes();
  PumpReplays();
  behind_.clear();
  for (PeerId id : dirty_) {
    Peer& p = peers_[id];
    p.dirty = false;
    if (!p.connected) continue;
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
      if (p.out[ch].empty()) continue;
      sink_.Send(id, static_cast<Channel>(ch), p.out[ch]);
      ++stats_.packetsOut;
      p.out[ch].clear();
    }
    // Collected and ended later, because Kick makes the peer leave its room, and the notices to
    // other members may append to dirty_ while this loop walks it.
    if (sink_.Queued(id) + p.held.size() > config_.maxQueuedPerPeer) behind_.push_back(id);
  }
  // Cleared before the kicks, so peers marked by those notices stay listed and are served by the
  // next Flush.
  dirty_.clear();
  for (PeerId id : behind_)
    if (Peer* p = Find(id)) Kick(id, *p, DisconnectCause::TooFarBehind);
  const std::uint64_t now = clock_();
  roomLog_.Tick(log_, now);
  refusalLog_.Tick(log_, now);
  // Starts a new share of kFramesPerPass for the connections.
  ++pass_;
}

}  // namespace stackup::net
