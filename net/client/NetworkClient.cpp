/*
 * Runs one peer's session with the room service as a state machine, from disconnected through
 * connecting and connected to joining and in a room. Transport events, decoded messages and
 * locally queued callbacks share the queue incoming_, which ReceiveNetwork drains in order through
 * Handle. Going out, Send encodes into one buffer per channel, and EndFrame ships the buffers
 * after replication has added its state. Offline mode uses the same states and callbacks but sends
 * nothing. Requests made in the wrong state log a warning and return false.
 */
#include "net/client/NetworkClient.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/client/NetworkView.h"
#include "net/client/PacketSplitter.h"
#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

// Unreliable packets stay below a typical MTU so one lost fragment never loses a batch.
constexpr std::size_t kMaxUnreliablePacket = 1200;

const char* StateName(ClientState s) {
  switch (s) {
    case ClientState::Disconnected: return "disconnected";
    case ClientState::Connecting: return "connecting";
    case ClientState::ConnectedToMaster: return "connected";
    case ClientState::Joining: return "joining a room";
    case ClientState::InRoom: return "in a room";
  }
  return "?";
}

}  // namespace

NetworkClient::NetworkClient(World& world, std::unique_ptr<ClientTransport> transport)
    : world_(world), transport_(std::move(transport)), replication_(world, *this) {}

NetworkClient::~NetworkClient() {
  // Ends the connection directly instead of through Disconnect(), so no callback is queued on an
  // object that is going away.
  if (transport_) transport_->Disconnect();
}

// --- connection ----------------------------------------------------------------------------

bool NetworkClient::SetOfflineMode(bool offline) {
  if (offline == offline_) return true;
  // As the mode is about to change, !offline_ here means it is being switched on, which needs a
  // fully disconnected client. Switching it off is possible from any offline state.
  if (state_ != ClientState::Disconnected && !offline_) {
    world_.log().Warn("network: offline mode can only be switched on while disconnected");
    return false;
  }
  if (!offline) {
    // Disconnect() also leaves the local room and clears offline_, so nothing more is needed here.
    Disconnect();
    return true;
  }
  offline_ = true;
  state_ = ClientState::ConnectedToMaster;
  // Queued rather than called, so listeners hear of it in the next ReceiveNetwork, as they would
  // with a real server.
  QueueLocal([this] { Notify([](NetworkCallbacks& c) { c.OnConnectedToMaster(); }); });
  return true;
}

bool NetworkClient::ConnectUsingSettings(const std::string& gameVersion) {
  if (offline_ || state_ != ClientState::Disconnected) {
    world_.log().Warn(std::string("network: connect ignored while ") + (offline_ ? "offline" : StateName(state_)));
    return false;
  }
  settings_.gameVersion = gameVersion;
  // A refusal kept from an earlier attempt would otherwise replace the cause of a new failure.
  refusal_ = DisconnectCause::None;
  state_ = ClientState::Connecting;
  if (!transport_) {
    // Without a transport the attempt still fails through the usual path. The state stays
    // Connecting until the queue runs, which is what makes HandleTransportLoss report a failed
    // connection rather than a lost one.
    QueueLocal([this] { HandleTransportLoss(DisconnectCause::Unreachable); });
    return true;
  }
  transport_->Connect(settings_.preferredRegion);
  return true;
}

void NetworkClient::Disconnect() {
  if (state_ == ClientState::Disconnected && !offline_) return;
  // Read before anything is torn down, because the steps below change the state it depends on.
  const bool wasConnected = isConnected();
  if (transport_ && !offline_) transport_->Disconnect();
  // With the transport marked down, the leave message that LeaveRoom sends is discarded when
  // online, while the room objects are still destroyed.
  transportUp_ = false;
  LeaveRoom();
  // Must come after LeaveRoom, which puts the state back to ConnectedToMaster when it leaves a
  // room.
  state_ = ClientState::Disconnected;
  offline_ = false;
  // Drops whatever the old session still had waiting. The callback below is queued after this, or
  // it would be lost too.
  incoming_.clear();
  for (auto& b : out_) b.clear();
  if (wasConnected)
    QueueLocal([this] { Notify([](NetworkCallbacks& c) { c.OnDisconnected(DisconnectCause::ClientRequest); }); });
}

void NetworkClient::HandleTransportLoss(DisconnectCause cause) {
  transportUp_ = false;
  // The server's stated reason arrives as a message before the link ends, and it says more than
  // the transport's own cause.
  if (refusal_ != DisconnectCause::None) cause = refusal_;
  // A loss before the welcome counts as a failed attempt, so listeners get OnMaxUsersReached or
  // OnConnectionFailed and not OnDisconnected.
  if (state_ == ClientState::Connecting) {
    state_ = ClientState::Disconnected;
    world_.log().Warn(std::string("network: connecting failed: ") + DisconnectCauseName(cause));
    if (cause == DisconnectCause::MaxUsersReached) {
      Notify([](NetworkCallbacks& c) { c.OnMaxUsersReached(); });
    } else {
      Notify([cause](NetworkCallbacks& c) { c.OnConnectionFailed(cause); });
    }
    return;
  }
  if (state_ == ClientState::Disconnected) return;
  // ResetRoom lowers an in-room or joining state to ConnectedToMaster, so the final state has to
  // be set after it.
  ResetRoom();
  state_ = ClientState::Disconnected;
  for (auto& b : out_) b.clear();
  world_.log().Warn(std::string("network: disconnected: ") + DisconnectCauseName(cause));
  Notify([cause](NetworkCallbacks& c) { c.OnDisconnected(cause); });
}

// --- rooms ---------------------------------------------------------------------------------

bool NetworkClient::JoinRandomRoom() {
  if (state_ != ClientState::ConnectedToMaster) {
    world_.log().Warn(std::string("network: cannot join a room while ") + StateName(state_));
    return false;
  }
  // Offline there is no server to search, so a random join makes a full-size local room and does
  // not report a failed join.
  if (offline_) return CreateRoom(static_cast<int>(kMaxRoomPlayers));
  state_ = ClientState::Joining;
  Send(JoinRandomMsg{});
  return true;
}

bool NetworkClient::CreateRoom(int maxPlayers) {
  if (state_ != ClientState::ConnectedToMaster) {
    world_.log().Warn(std::string("network: cannot create a room while ") + StateName(state_));
    return false;
  }
  if (maxPlayers < 1 || maxPlayers > static_cast<int>(kMaxRoomPlayers)) {
    world_.log().Warn("network: a room holds 1 to 4 players, not " + std::to_string(maxPlayers));
    return false;
  }
  if (offline_) {
    // A local room with this peer as its only player and host; nothing is contacted.
    JoinedMsg local;
    local.roomId = 1;
    local.actor = 1;
    local.host = 1;
    local.maxPlayers = static_cast<std::uint8_t>(maxPlayers);
    local.players.push_back({1, playerName_});
    // The room is entered before this call returns, but OnJoinedRoom waits for the queue. A caller
    // may therefore use the room at once.
    EnterRoom(local);
    QueueLocal([this] { Notify([](NetworkCallbacks& c) { c.OnJoinedRoom(); }); });
    return true;
  }
  // The state changes before the answer comes, so a second join or create is refused until the
  // server replies.
  state_ = ClientState::Joining;
  Send(CreateRoomMsg{static_cast<std::uint8_t>(maxPlayers)});
  return true;
}

void NetworkClient::LeaveRoom() {
  if (!inRoom()) return;
  Send(LeaveRoomMsg{});
  // The objects go while room_ and actor_ still describe the room they belong to; ResetRoom clears
  // both. The connection stays up, so another room can be joined afterwards.
  replication_.DestroyRoomObjects();
  ResetRoom();
}

void NetworkClient::EnterRoom(const JoinedMsg& joined) {
  room_ = RoomState{};
  room_.roomId = joined.roomId;
  room_.open = joined.open;
  room_.maxPlayers = joined.maxPlayers;
  room_.hostActor = joined.host;
  room_.properties = joined.properties;
  // The local player is the entry whose number equals the one the server gave this peer: if
  // joined.actor is 2, only actor 2 is marked local.
  for (const PlayerInfo& p : joined.players) room_.players.push_back({p.actor, p.name, p.actor == joined.actor});
  actor_ = joined.actor;
  state_ = ClientState::InRoom;
  // Replication starts last, when the player list, actor number and state are already those of the
  // new room.
  replication_.EnterRoom();
}

void NetworkClient::ResetRoom() {
  room_ = RoomState{};
  actor_ = 0;
  replication_.ResetRoom();
  // Only a state tied to a room is lowered; a client that is disconnected or still connecting
  // keeps its state.
  if (state_ == ClientState::InRoom || state_ == ClientState::Joining) state_ = ClientState::ConnectedToMaster;
}

const NetPlayer* NetworkClient::FindPlayer(int actor) const {
  for (const NetPlayer& p : room_.players)
    if (p.actorNumber == actor) return &p;
  return nullptr;
}

bool NetworkClient::SetRoomOpen(bool open) {
  if (!isHost()) {
    world_.log().Warn("network: only the host opens or closes the room");
    return false;
  }
  // The host's own copy changes at once, without waiting for the server. Offline, where Send does
  // nothing, this is the whole effect.
  room_.open = open;
  Send(SetRoomOpenMsg{open});
  return true;
}

bool NetworkClient::SetRoomProperty(const std::string& key, int value) {
  if (inRoom() && !isHost()) {
    world_.log().Warn("network: room property '" + key + "' not set: only the host sets room properties");
    return false;
  }
  if (!inRoom() || key.empty() || key.size() > kMaxPropertyKeyLength) {
    world_.log().Warn("network: room property '" + key + "' not set" + (inRoom() ? ": bad key" : ": not in a room"));
    return false;
  }
  // An existing key may be changed even when the table is full; only a new key counts against the
  // limit.
  auto it = std::find_if(room_.properties.begin(), room_.properties.end(),
                         [&](const RoomProperty& p) { return p.key == key; });
  if (it != room_.properties.end()) {
    it->value = value;
  } else if (room_.properties.size() >= kMaxRoomProperties) {
    world_.log().Warn("network: room property '" + key + "' not set: too many properties");
    return false;
  } else {
    room_.properties.push_back({key, value});
  }
  Send(SetPropertyMsg{key, value});
  // The value can be read back immediately, but the callback comes later. Key and value are
  // captured by copy, so it reports this change even if the property is set again first.
  QueueLocal([this, key, value] { Notify([&](NetworkCallbacks& c) { c.OnRoomPropertyChanged(key, value); }); });
  return true;
}

std::optional<int> NetworkClient::RoomPropertyValue(std::string_view key) const {
  for (const auto& p : room_.properties)
    if (p.key == key) return p.value;
  return std::nullopt;
}

void NetworkClient::SetPlayerName(std::string name) {
  if (name.size() > kMaxPlayerNameLength) {
    world_.log().Warn("network: player name cut to " + std::to_string(kMaxPlayerNameLength) + " bytes");
    name.resize(kMaxPlayerNameLength);
  }
  // The name is kept whether or not there is a connection: the greeting sent on connecting carries
  // it, and so does an offline room.
  playerName_ = name;
  for (NetPlayer& p : room_.players)
    if (p.isLocal) p.name = name;
  if (isConnected()) Send(SetNameMsg{std::move(name)});
}

// --- callbacks -----------------------------------------------------------------------------

void NetworkClient::AddCallbacks(NetworkCallbacks& c) {
  if (std::find(callbacks_.begin(), callbacks_.end(), &c) == callbacks_.end()) callbacks_.push_back(&c);
}

void NetworkClient::RemoveCallbacks(NetworkCallbacks& c) { std::erase(callbacks_, &c); }

// Works on a copy of the list, so changes made by a listener cannot upset the loop. If the first
// listener removes the second, the second is skipped; one added during the loop is first called at
// the next notification.
template <class F>
void NetworkClient::Notify(F&& f) {
  // A listener may add or remove listeners while it runs; only those still present are called.
  const std::vector<NetworkCallbacks*> snapshot = callbacks_;
  for (NetworkCallbacks* c : snapshot)
    if (std::find(callbacks_.begin(), callbacks_.end(), c) != callbacks_.end()) f(*c);
}

void NetworkClient::NotifyRemoteCall(const NetworkView& view, std::string_view method) {
  Notify([&](NetworkCallbacks& c) { c.OnRemoteCall(view, method); });
}

// Puts a function in the same queue as server messages, so it runs in order with them, outside the
// caller's own call, and waits with them while a level loads.
void NetworkClient::QueueLocal(std::function<void()> fn) {
  Incoming in;
  in.kind = Incoming::Kind::LocalCallback;
  in.local = std::move(fn);
  incoming_.push_back(std::move(in));
}

// --- level loading ---------------------------------------------------------------------------

bool NetworkClient::LoadLevel(std::string_view sceneName) {
  // If the scene cannot be loaded, nothing is held and messages keep flowing.
  if (!world_.scenes().LoadScene(sceneName)) return false;
  holding_ = true;
  return true;
}

// holding_ is cleared only by the next ReceiveNetwork, so the scene state is checked as well; a
// finished load stops counting as holding right away.
bool NetworkClient::holdingMessages() const { return holding_ && world_.scenes().loadPending(); }

// --- frame hooks -----------------------------------------------------------------------------

void NetworkClient::ReceiveNetwork() {
  // Polling goes on during a level load. Arrived events are decoded and pile up in incoming_ until
  // the scene is ready.
  PollTransport();
  for (;;) {
    // Tested before each message, because handling one may call LoadLevel. If the third of five
    // messages does so, the last two wait for the new scene, and replication hears LevelLoaded
    // before the fourth is handled.
    if (holding_) {
      if (world_.scenes().loadPending()) return;
      holding_ = false;
      replication_.LevelLoaded();
    }
    if (incoming_.empty()) return;
    // Taken out of the queue before it is handled, since a handler may call Disconnect(), which
    // clears incoming_.
    Incoming in = std::move(incoming_.front());
    incoming_.pop_front();
    Handle(in);
  }
}

void NetworkClient::PollTransport() {
  if (!transport_ || offline_) return;
  polled_.clear();
  transport_->Poll(polled_);
  for (TransportEvent& e : polled_) {
    Incoming in;
    switch (e.kind) {
      case TransportEvent::Kind::Connected:
        in.kind = Incoming::Kind::Connected;
        incoming_.push_back(std::move(in));
        break;
      case TransportEvent::Kind::Disconnected:
        in.kind = Incoming::Kind::Disconnected;
        in.cause = e.cause;
        incoming_.push_back(std::move(in));
        break;
      case TransportEvent::Kind::Packet: {
        FrameReader reader(e.data);
        RawFrame frame;
        // One packet can hold several messages. A frame that does not decode is skipped alone and
        // the ones after it are still read; only a broken frame structure ends the packet.
        while (reader.Next(frame)) {
          std::optional<Message> m = Decode(frame.type, frame.body);
          if (!m) {
            world_.log().Warn(std::string("network: dropped a malformed ") + MessageTypeName(frame.type) +
                              " from the server");
            continue;
          }
          Incoming msg;
          msg.message = std::move(*m);
          incoming_.push_back(std::move(msg));
        }
        if (reader.malformed()) world_.log().Warn("network: dropped the rest of a broken packet from the server");
        break;
      }
    }
  }
}

void NetworkClient::Handle(Incoming& in) {
  switch (in.kind) {
    case Incoming::Kind::Connected:
      // Has to be set before the greeting, because Send discards everything while the transport is
      // down.
      transportUp_ = true;
      if (state_ == ClientState::Connecting)
        Send(HelloMsg{kProtocolVersion, settings_.appId, settings_.gameVersion, playerName_});
      return;
    case Incoming::Kind::Disconnected:
      return HandleTransportLoss(in.cause);
    case Incoming::Kind::LocalCallback:
      return in.local();
    case Incoming::Kind::Message:
      return HandleMessage(in.message);
  }
}

namespace {

// The handlers of one std::visit; a message type without one does not compile.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

// Applies one server message to the local state and then tells the listeners, so a callback
// already sees the new state. Refusals are only remembered here and take effect when the
// connection ends.
void NetworkClient::HandleMessage(Message& msg) {
  // Room messages concern the room this peer is in; leftovers of an old room are ignored.
  // What the server never sends (the client's own requests) gets a line.
  const auto unexpected = [&] {
    if (inRoom())
      world_.log().Warn(std::string("network: unexpected ") + MessageTypeName(TypeOf(msg)) + " from the server");
  };
  std::visit(
      Overloaded{
          [&](WelcomeMsg&) {
            // A welcome counts only while connecting, so a stray one cannot pull the client out of
            // a later state.
            if (state_ != ClientState::Connecting) return;
            state_ = ClientState::ConnectedToMaster;
            Notify([](NetworkCallbacks& c) { c.OnConnectedToMaster(); });
          },
          [&](RefusedMsg& m) { refusal_ = m.cause; },
          [&](NoRoomFoundMsg&) {
            if (state_ != ClientState::Joining) return;
            state_ = ClientState::ConnectedToMaster;
            Notify([](NetworkCallbacks& c) { c.OnJoinRandomFailed(); });
          },
          [&](JoinedMsg& m) {
            EnterRoom(m);
            Notify([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
          },
          [&](PlayerEnteredMsg& m) {
            if (!inRoom()) return;
            room_.players.push_back({m.player.actor, m.player.name, false});
            // Passes a copy, since a listener may leave the room and so empty the list that back()
            // refers to.
            const NetPlayer p = room_.players.back();
            Notify([&](NetworkCallbacks& c) { c.OnPlayerEntered(p); });
          },
          [&](PlayerLeftMsg& m) {
            if (!inRoom()) return;
            auto it = std::find_if(room_.players.begin(), room_.players.end(),
                                   [&](const NetPlayer& p) { return p.actorNumber == m.actor; });
            if (it == room_.players.end()) return;
            // Copied before the erase so that OnPlayerLeft can still name the player, who is by
            // then gone from the list and from replication.
            const NetPlayer left = *it;
            room_.players.erase(it);
            replication_.PlayerLeft(m.actor);
            Notify([&](NetworkCallbacks& c) { c.OnPlayerLeft(left); });
          },
          [&](HostChangedMsg& m) {
            if (!inRoom()) return;
            room_.hostActor = m.actor;
            const NetPlayer* p = FindPlayer(m.actor);
            // If the new host is not in the list, listeners still get the number, with an empty
            // name.
            const NetPlayer host = p ? *p : NetPlayer{m.actor, "", m.actor == actor_};
            Notify([&](NetworkCallbacks& c) { c.OnHostSwitched(host); });
          },
          [&](PropertyChangedMsg& m) {
            if (!inRoom()) return;
            auto it = std::find_if(room_.properties.begin(), room_.properties.end(),
                                   [&](const RoomProperty& p) { return p.key == m.key; });
            if (it != room_.properties.end()) it->value = m.value;
            else room_.properties.push_back({m.key, m.value});
            Notify([&](NetworkCallbacks& c) { c.OnRoomPropertyChanged(m.key, m.value); });
          },
          [&](RoomOpenChangedMsg& m) {
            if (inRoom()) room_.open = m.open;
          },
          [&](PlayerNameChangedMsg& m) {
            if (!inRoom()) return;
            for (NetPlayer& p : room_.players)
              if (p.actorNumber == m.actor) p.name = m.name;
          },
          [&](RpcMsg& m) {
            if (inRoom()) replication_.Receive(m);
          },
          [&](InstantiateMsg& m) {
            if (inRoom()) replication_.Receive(m);
          },
          [&](DestroyMsg& m) {
            if (inRoom()) replication_.Receive(m);
          },
          [&](StateMsg& m) {
            if (inRoom()) replication_.Receive(m);
          },
          [&](HelloMsg&) { unexpected(); },
          [&](JoinRandomMsg&) { unexpected(); },
          [&](CreateRoomMsg&) { unexpected(); },
          [&](LeaveRoomMsg&) { unexpected(); },
          [&](SetRoomOpenMsg&) { unexpected(); },
          [&](SetPropertyMsg&) { unexpected(); },
          [&](SetNameMsg&) { unexpected(); },
      },
      msg);
}

// Adds a message to its channel's buffer; normally nothing reaches the transport until EndFrame.
// Offline, or before the transport is up, the message is dropped rather than kept for later.
void NetworkClient::Send(const Message& m, Channel channel) {
  if (offline_ || !transportUp_) return;
  auto& out = out_[static_cast<std::size_t>(channel)];
  const std::size_t before = out.size();
  if (!Encode(m, out)) {
    world_.log().Warn(std::string("network: ") + MessageTypeName(TypeOf(m)) + " over the protocol's limits not sent");
    return;
  }
  // Keeps unreliable packets within the limit by cutting between messages. With 1100 bytes
  // waiting, a 200-byte message makes 1300, so the first 1100 go out now and the 200 start the
  // next packet. When nothing was waiting there is no earlier part to send, and the message stays
  // in the buffer.
  if (channel == Channel::Unreliable && out.size() > kMaxUnreliablePacket && before > 0) {
    transport_->Send(channel, std::span<const std::uint8_t>(out.data(), before));
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before));
  }
}

void NetworkClient::EndFrame() {
  // State is collected first, so this frame's snapshot leaves in the same flush as the frame's
  // other messages.
  replication_.SendState();
  if (!transport_ || !transportUp_) return;
  for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
    if (out_[ch].empty()) continue;
    SendInPackets(*transport_, static_cast<Channel>(ch), out_[ch],
                  ch == static_cast<std::size_t>(Channel::Reliable) ? kMaxReliablePacket : kMaxUnreliablePacket);
    // Each buffer starts the next frame empty but keeps its capacity, which saves a new allocation
    // each frame.
    out_[ch].clear();
  }
  transport_->Flush();
}

}  // namespace stackup::net
