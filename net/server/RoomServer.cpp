#include "net/server/RoomServer.h"

#include <algorithm>
#include <string>

namespace stackup::net {
namespace {

// Unreliable packets stay below a typical MTU so a snapshot is never fragmented; reliable
// ones may be larger (ENet fragments them) but are cut so one burst cannot grow unbounded.
constexpr std::size_t kMaxPacket[kChannelCount] = {16384, 1200};
constexpr std::uint32_t kDropLogLimit = 8;

std::int32_t OwnerOf(std::int32_t viewId) { return viewId / kViewIdsPerActor; }

}  // namespace

RoomServer::RoomServer(ServerConfig config, ServerSink& sink, LogSink log)
    : config_(std::move(config)), sink_(sink), log_(std::move(log)), rng_(config_.seed) {
  if (!log_) log_ = [](std::string_view) {};
}

std::size_t RoomServer::roomCount() const {
  return static_cast<std::size_t>(std::count_if(rooms_.begin(), rooms_.end(), [](const Room& r) { return r.inUse; }));
}

RoomServer::Peer* RoomServer::Find(PeerId peer) {
  if (peer >= peers_.size() || !peers_[peer].connected) return nullptr;
  return &peers_[peer];
}

bool RoomServer::OnConnect(PeerId peer) {
  if (users_ >= config_.maxUsers) {
    log_("refused connection " + std::to_string(peer) + ": concurrent-user cap of " +
         std::to_string(config_.maxUsers) + " reached");
    sink_.Disconnect(peer, DisconnectCause::MaxUsersReached);
    return false;
  }
  if (peer >= peers_.size()) peers_.resize(peer + 1);
  Peer& p = peers_[peer];
  if (p.connected) OnDisconnect(peer);  // a reused slot whose end we never heard of
  p = Peer{};
  p.connected = true;
  for (auto& b : p.out) b.reserve(kMaxPacket[1]);
  ++users_;
  return true;
}

void RoomServer::OnDisconnect(PeerId id) {
  Peer* peer = Find(id);
  if (!peer) return;
  if (peer->room >= 0) LeaveRoom(id, *peer);
  if (peer->pool >= 0) ReleasePool(peer->pool);
  for (auto& b : peer->out) b.clear();
  peer->connected = false;
  --users_;
}

void RoomServer::OnReceive(PeerId id, Channel, std::span<const std::uint8_t> packet) {
  Peer* peer = Find(id);
  if (!peer) return;
  FrameReader reader(packet);
  RawFrame frame;
  while (reader.Next(frame)) {
    HandleFrame(id, *peer, frame);
    if (!peer->connected) return;  // refused mid-packet
  }
  if (reader.malformed()) Drop(id, *peer, "broken frame header; rest of packet ignored");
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
  if (!peer.greeted && frame.type != MessageType::Hello) return Drop(id, peer, "message before hello");
  switch (frame.type) {
    case MessageType::Hello:
      if (peer.greeted) return Drop(id, peer, "second hello");
      return HandleHello(id, peer, frame.body);
    case MessageType::Rpc:
    case MessageType::Instantiate:
    case MessageType::Destroy:
    case MessageType::State:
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
  Room* room = peer.room >= 0 ? &rooms_[peer.room] : nullptr;
  switch (frame.type) {
    case MessageType::JoinRandom: {
      if (room) return Drop(id, peer, "join while in a room");
      candidates_.clear();
      for (int r : pools_[peer.pool].rooms) {
        const Room& c = rooms_[r];
        if (c.open && c.members.size() < c.maxPlayers && c.nextActor < kMaxActorNumber) candidates_.push_back(r);
      }
      if (candidates_.empty()) return SendMessage(id, NoRoomFoundMsg{});
      std::uniform_int_distribution<std::size_t> pick(0, candidates_.size() - 1);
      return JoinRoom(id, peer, candidates_[pick(rng_)]);
    }
    case MessageType::CreateRoom: {
      if (room) return Drop(id, peer, "create while in a room");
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
    log_("refused connection " + std::to_string(id) + ": protocol version " + std::to_string(hello.protocolVersion) +
         ", this server speaks " + std::to_string(kProtocolVersion));
    return Kick(id, peer, DisconnectCause::ProtocolMismatch);
  }
  ++stats_.messagesIn;
  // Length-prefixed, so no identifier and version can run together into another pair.
  std::string key = std::to_string(hello.appId.size()) + ':' + hello.appId + hello.gameVersion;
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
  ++pools_[it->second].peers;
  peer.greeted = true;
  peer.pool = it->second;
  peer.name = std::move(hello.playerName);
  SendMessage(id, WelcomeMsg{config_.region});
}

void RoomServer::Kick(PeerId id, Peer& peer, DisconnectCause cause) {
  SendMessage(id, RefusedMsg{cause});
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
  scratch_.assign(frame.frame.begin(), frame.frame.end());
  std::span<std::uint8_t> body(scratch_.data() + kFrameHeaderSize, scratch_.size() - kFrameHeaderSize);
  if (body.size() < 4) return Drop(id, peer, std::string("malformed ") + MessageTypeName(frame.type));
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
          toMembers(Channel::Reliable, true);
          break;
        default:
          toMembers(Channel::Reliable, false);
          break;
      }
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
      if (owner != actor && !(owner == 0 && actor == room.host))
        return Drop(id, peer, "destroy of a view the sender does not own");
      ++stats_.messagesIn;
      toMembers(Channel::Reliable, false);
      room.buffered.RemoveView(viewId);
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
      toMembers(Channel::Unreliable, false);
      return;
    }
    default:
      return;
  }
}

void RoomServer::Remember(PeerId id, Peer& peer, Room& room, std::int32_t viewId) {
  // Live peers already have the message; only joiners miss out, and only in a runaway room.
  if (!room.buffered.Append(viewId, scratch_)) Drop(id, peer, "room history full; not kept for joiners");
}

void RoomServer::ReleasePool(int index) {
  // Identifiers come from the network, so a pool nobody uses any more must not stay behind.
  Pool& pool = pools_[index];
  if (--pool.peers > 0) return;
  poolIndex_.erase(pool.key);
  pool = Pool{};
  freePools_.push_back(index);
}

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
  room.id = nextRoomId_++;
  room.pool = pool;
  room.maxPlayers = maxPlayers;
  pools_[pool].rooms.push_back(index);
  log_("room " + std::to_string(room.id) + " created");
  return index;
}

void RoomServer::JoinRoom(PeerId id, Peer& peer, int roomIndex) {
  Room& room = rooms_[roomIndex];
  const std::int32_t actor = room.nextActor++;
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
  SendMessage(id, joined);
  // The joiner's reliable channel carries the room first, then its history, so the history
  // is applied in order before anything live.
  room.buffered.ForEach([&](std::span<const std::uint8_t> f) {
    Append(id, Channel::Reliable, f);
    ++stats_.deliveries;
  });
  SendToRoom(room, PlayerEnteredMsg{{actor, peer.name}}, id);
}

void RoomServer::LeaveRoom(PeerId id, Peer& peer) {
  Room& room = rooms_[peer.room];
  const std::int32_t actor = peer.actor;
  std::erase_if(room.members, [&](const Member& m) { return m.peer == id; });
  peer.room = -1;
  peer.actor = 0;
  // The leaver's creations disappear on every peer, and with them their buffered history.
  room.buffered.RemoveViewRange(actor * kViewIdsPerActor, actor * kViewIdsPerActor + kViewIdsPerActor - 1);
  if (room.members.empty()) {
    log_("room " + std::to_string(room.id) + " closed");
    std::erase(pools_[room.pool].rooms, static_cast<int>(&room - rooms_.data()));
    freeRooms_.push_back(static_cast<int>(&room - rooms_.data()));
    room = Room{};
    return;
  }
  SendToRoom(room, PlayerLeftMsg{actor}, id);
  if (room.host == actor) {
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
  auto& buf = p.out[static_cast<std::size_t>(channel)];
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

void RoomServer::Flush() {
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
  }
  dirty_.clear();
}

}  // namespace stackup::net
