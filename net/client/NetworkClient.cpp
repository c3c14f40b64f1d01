#include "net/client/NetworkClient.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/client/ArgConversion.h"
#include "net/client/NetworkObserved.h"
#include "net/client/NetworkView.h"
#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

// Unreliable packets stay below a typical MTU so one lost fragment never loses a batch.
constexpr std::size_t kMaxUnreliablePacket = 1200;

std::string Describe(std::span<const Arg> args) {
  std::string s = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += ArgTypeName(TypeOf(args[i]));
  }
  return s + ")";
}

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
    : world_(world), transport_(std::move(transport)) {}

NetworkClient::~NetworkClient() {
  if (transport_) transport_->Disconnect();
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get()) v->registered_ = false;
}

// --- connection ----------------------------------------------------------------------------

bool NetworkClient::SetOfflineMode(bool offline) {
  if (offline == offline_) return true;
  if (state_ != ClientState::Disconnected && !offline_) {
    world_.log().Warn("network: offline mode can only be switched on while disconnected");
    return false;
  }
  if (!offline) {
    Disconnect();
    return true;
  }
  offline_ = true;
  state_ = ClientState::ConnectedToMaster;
  QueueLocal([this] { Notify([](NetworkCallbacks& c) { c.OnConnectedToMaster(); }); });
  return true;
}

bool NetworkClient::ConnectUsingSettings(const std::string& gameVersion) {
  if (offline_ || state_ != ClientState::Disconnected) {
    world_.log().Warn(std::string("network: connect ignored while ") + (offline_ ? "offline" : StateName(state_)));
    return false;
  }
  settings_.gameVersion = gameVersion;
  refusal_ = DisconnectCause::None;
  state_ = ClientState::Connecting;
  if (!transport_) {
    QueueLocal([this] { HandleTransportLoss(DisconnectCause::Unreachable); });
    return true;
  }
  transport_->Connect(settings_.preferredRegion);
  return true;
}

void NetworkClient::Disconnect() {
  if (state_ == ClientState::Disconnected && !offline_) return;
  const bool wasConnected = isConnected();
  if (transport_ && !offline_) transport_->Disconnect();
  transportUp_ = false;
  LeaveRoom();
  state_ = ClientState::Disconnected;
  offline_ = false;
  incoming_.clear();
  for (auto& b : out_) b.clear();
  if (wasConnected)
    QueueLocal([this] { Notify([](NetworkCallbacks& c) { c.OnDisconnected(DisconnectCause::ClientRequest); }); });
}

void NetworkClient::HandleTransportLoss(DisconnectCause cause) {
  transportUp_ = false;
  if (refusal_ != DisconnectCause::None) cause = refusal_;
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
    EnterRoom(local);
    QueueLocal([this] { Notify([](NetworkCallbacks& c) { c.OnJoinedRoom(); }); });
    return true;
  }
  state_ = ClientState::Joining;
  Send(CreateRoomMsg{static_cast<std::uint8_t>(maxPlayers)});
  return true;
}

void NetworkClient::LeaveRoom() {
  if (!inRoom()) return;
  Send(LeaveRoomMsg{});
  // Objects created over the network belong to the room; scene objects stay with the scene.
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get(); v && !v->isSceneView()) DestroyLocal(*v);
  ResetRoom();
}

void NetworkClient::EnterRoom(const JoinedMsg& joined) {
  room_ = RoomState{};
  room_.roomId = joined.roomId;
  room_.open = joined.open;
  room_.maxPlayers = joined.maxPlayers;
  room_.hostActor = joined.host;
  room_.properties = joined.properties;
  for (const PlayerInfo& p : joined.players) room_.players.push_back({p.actor, p.name, p.actor == joined.actor});
  actor_ = joined.actor;
  nextViewSerial_ = 1;
  state_ = ClientState::InRoom;
  awaitingLevel_ = true;
  earlyCalls_.clear();
}

void NetworkClient::ResetRoom() {
  room_ = RoomState{};
  actor_ = 0;
  nextViewSerial_ = 1;
  awaitingLevel_ = false;
  earlyCalls_.clear();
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

template <class F>
void NetworkClient::Notify(F&& f) {
  // A listener may add or remove listeners while it runs; only those still present are called.
  const std::vector<NetworkCallbacks*> snapshot = callbacks_;
  for (NetworkCallbacks* c : snapshot)
    if (std::find(callbacks_.begin(), callbacks_.end(), c) != callbacks_.end()) f(*c);
}

void NetworkClient::QueueLocal(std::function<void()> fn) {
  Incoming in;
  in.kind = Incoming::Kind::LocalCallback;
  in.local = std::move(fn);
  incoming_.push_back(std::move(in));
}

// --- level loading ---------------------------------------------------------------------------

bool NetworkClient::LoadLevel(std::string_view sceneName) {
  if (!world_.scenes().LoadScene(sceneName)) return false;
  holding_ = true;
  return true;
}

bool NetworkClient::holdingMessages() const { return holding_ && world_.scenes().loadPending(); }

// --- frame hooks -----------------------------------------------------------------------------

void NetworkClient::ReceiveNetwork() {
  PollTransport();
  for (;;) {
    if (holding_) {
      if (world_.scenes().loadPending()) return;
      holding_ = false;
      if (awaitingLevel_) ReplayEarlyCalls();
    }
    if (incoming_.empty()) return;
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

void NetworkClient::HandleMessage(Message& msg) {
  if (std::holds_alternative<WelcomeMsg>(msg)) {
    if (state_ != ClientState::Connecting) return;
    state_ = ClientState::ConnectedToMaster;
    return Notify([](NetworkCallbacks& c) { c.OnConnectedToMaster(); });
  }
  if (auto* m = std::get_if<RefusedMsg>(&msg)) {
    refusal_ = m->cause;
    return;
  }
  if (std::holds_alternative<NoRoomFoundMsg>(msg)) {
    if (state_ != ClientState::Joining) return;
    state_ = ClientState::ConnectedToMaster;
    return Notify([](NetworkCallbacks& c) { c.OnJoinRandomFailed(); });
  }
  if (auto* m = std::get_if<JoinedMsg>(&msg)) {
    EnterRoom(*m);
    return Notify([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
  }
  if (!inRoom()) return;  // everything below concerns the room; leftovers of an old room are ignored

  if (auto* m = std::get_if<PlayerEnteredMsg>(&msg)) {
    room_.players.push_back({m->player.actor, m->player.name, false});
    const NetPlayer p = room_.players.back();
    return Notify([&](NetworkCallbacks& c) { c.OnPlayerEntered(p); });
  }
  if (auto* m = std::get_if<PlayerLeftMsg>(&msg)) {
    auto it = std::find_if(room_.players.begin(), room_.players.end(),
                           [&](const NetPlayer& p) { return p.actorNumber == m->actor; });
    if (it == room_.players.end()) return;
    const NetPlayer left = *it;
    room_.players.erase(it);
    // A leaver's creations go with them; scene objects stay (they pass to the host).
    for (auto& [id, ref] : views_)
      if (NetworkView* v = ref.get(); v && !v->isSceneView() && id / kViewIdsPerActor == m->actor) DestroyLocal(*v);
    return Notify([&](NetworkCallbacks& c) { c.OnPlayerLeft(left); });
  }
  if (auto* m = std::get_if<HostChangedMsg>(&msg)) {
    room_.hostActor = m->actor;
    const NetPlayer* p = FindPlayer(m->actor);
    const NetPlayer host = p ? *p : NetPlayer{m->actor, "", m->actor == actor_};
    return Notify([&](NetworkCallbacks& c) { c.OnHostSwitched(host); });
  }
  if (auto* m = std::get_if<PropertyChangedMsg>(&msg)) {
    auto it = std::find_if(room_.properties.begin(), room_.properties.end(),
                           [&](const RoomProperty& p) { return p.key == m->key; });
    if (it != room_.properties.end()) it->value = m->value;
    else room_.properties.push_back({m->key, m->value});
    return Notify([&](NetworkCallbacks& c) { c.OnRoomPropertyChanged(m->key, m->value); });
  }
  if (auto* m = std::get_if<RoomOpenChangedMsg>(&msg)) {
    room_.open = m->open;
    return;
  }
  if (auto* m = std::get_if<PlayerNameChangedMsg>(&msg)) {
    for (NetPlayer& p : room_.players)
      if (p.actorNumber == m->actor) p.name = m->name;
    return;
  }
  if (auto* m = std::get_if<RpcMsg>(&msg)) {
    NetworkView* view = FindView(m->viewId);
    constexpr std::size_t kMaxEarlyCalls = 4096;
    if (!view && awaitingLevel_ && m->viewId > 0 && m->viewId < kViewIdsPerActor && earlyCalls_.size() < kMaxEarlyCalls) {
      earlyCalls_.push_back(std::move(*m));
      return;
    }
    if (!view) {
      world_.log().Warn("network: remote call '" + m->method + "' for unknown view " + std::to_string(m->viewId) +
                        " dropped");
      return;
    }
    const std::vector<Arg> args = FromWire(m->args);
    return Dispatch(*view, m->method, args);
  }
  if (auto* m = std::get_if<InstantiateMsg>(&msg)) {
    if (m->viewId / kViewIdsPerActor != m->owner || m->owner == 0) {
      world_.log().Warn("network: creation of '" + m->path + "' with a foreign view id dropped");
      return;
    }
    if (FindView(m->viewId)) {
      world_.log().Warn("network: creation of '" + m->path + "' dropped: view " + std::to_string(m->viewId) +
                        " exists");
      return;
    }
    const Vec3 pos{m->position.x, m->position.y, m->position.z};
    const Quat rot{m->rotation.x, m->rotation.y, m->rotation.z, m->rotation.w};
    CreateNetworked(m->path, pos, rot, m->viewId, nullptr);
    return;
  }
  if (auto* m = std::get_if<DestroyMsg>(&msg)) {
    if (NetworkView* view = FindView(m->viewId)) DestroyLocal(*view);
    else world_.log().Warn("network: destroy of unknown view " + std::to_string(m->viewId) + " ignored");
    return;
  }
  if (auto* m = std::get_if<StateMsg>(&msg)) return ApplyState(*m);
  world_.log().Warn(std::string("network: unexpected ") + MessageTypeName(TypeOf(msg)) + " from the server");
}

void NetworkClient::Send(const Message& m, Channel channel) {
  if (offline_ || !transportUp_) return;
  auto& out = out_[static_cast<std::size_t>(channel)];
  const std::size_t before = out.size();
  if (!Encode(m, out)) {
    world_.log().Warn(std::string("network: ") + MessageTypeName(TypeOf(m)) + " over the protocol's limits not sent");
    return;
  }
  if (channel == Channel::Unreliable && out.size() > kMaxUnreliablePacket && before > 0) {
    transport_->Send(channel, std::span<const std::uint8_t>(out.data(), before));
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before));
  }
}

void NetworkClient::EndFrame() {
  SendState();
  if (!transport_ || !transportUp_) return;
  for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
    if (out_[ch].empty()) continue;
    transport_->Send(static_cast<Channel>(ch), out_[ch]);
    out_[ch].clear();
  }
  transport_->Flush();
}

// --- views, creation, remote calls ---------------------------------------------------------------

void NetworkClient::ReplayEarlyCalls() {
  awaitingLevel_ = false;
  std::vector<RpcMsg> calls;
  calls.swap(earlyCalls_);
  for (RpcMsg& m : calls) {
    Message msg = std::move(m);
    HandleMessage(msg);  // an id still unknown now is dropped with its line
  }
}

NetworkView* NetworkClient::FindView(int viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.get();
}

void NetworkClient::RegisterView(NetworkView& view, int viewId) {
  if (view.registered_) UnregisterView(view);
  view.viewId_ = viewId;
  view.registered_ = true;
  views_[viewId] = Ref<NetworkView>(view);
}

void NetworkClient::UnregisterView(NetworkView& view) {
  auto it = views_.find(view.viewId_);
  if (it != views_.end() && (it->second.get() == &view || !it->second)) views_.erase(it);
  view.registered_ = false;
}

void NetworkClient::AssignSceneViewIds(std::span<NetworkView* const> viewsInLoadOrder) {
  int next = 1;
  for (NetworkView* v : viewsInLoadOrder) {
    while (next < kViewIdsPerActor) {
      NetworkView* holder = FindView(next);
      if (!holder || holder == v) break;
      ++next;
    }
    if (next >= kViewIdsPerActor) {
      world_.log().Error("network: scene view identifiers used up");
      return;
    }
    RegisterView(*v, next++);
  }
}

GameObject* NetworkClient::CreateNetworked(std::string_view path, const Vec3& position, const Quat& rotation,
                                           int firstViewId, int* viewCount) {
  GameObject* root = nullptr;
  {
    // Numbers are given before the construction scope closes, so Awake already sees them.
    auto scope = world_.Construct();
    root = world_.templates().Instantiate(path, position, rotation);
    if (!root) return nullptr;
    const std::vector<NetworkView*> views = root->GetComponentsInChildren<NetworkView>(true);
    if (views.empty()) world_.log().Warn("network: template '" + std::string(path) + "' has no NetworkView");
    for (std::size_t i = 0; i < views.size(); ++i) RegisterView(*views[i], firstViewId + static_cast<int>(i));
    if (viewCount) *viewCount = static_cast<int>(views.size());
  }
  return root;
}

GameObject* NetworkClient::Instantiate(std::string_view path, const Vec3& position, const Quat& rotation) {
  if (!inRoom()) {
    world_.log().Warn("network: networked creation of '" + std::string(path) + "' outside a room");
    return nullptr;
  }
  if (path.empty() || path.size() > kMaxResourcePathLength) {
    world_.log().Warn("network: resource path '" + std::string(path) + "' is not usable over the network");
    return nullptr;
  }
  // Keep headroom for a template with many views; a mission creates far fewer objects.
  if (nextViewSerial_ > kViewIdsPerActor - 1000) {
    world_.log().Error("network: this player's view identifiers are used up");
    return nullptr;
  }
  const int first = actor_ * kViewIdsPerActor + nextViewSerial_;
  int count = 0;
  GameObject* root = CreateNetworked(path, position, rotation, first, &count);
  if (!root) return nullptr;
  nextViewSerial_ += std::max(count, 1);
  Send(InstantiateMsg{0, first, std::string(path), WireVec3{position.x, position.y, position.z},
                      WireQuat{rotation.x, rotation.y, rotation.z, rotation.w}});
  return root;
}

bool NetworkClient::Destroy(GameObject& object) {
  std::vector<NetworkView*> views = object.GetComponentsInChildren<NetworkView>(true);
  std::erase_if(views, [](NetworkView* v) { return v->viewID() == 0; });
  if (views.empty()) {
    world_.log().Warn("network: networked destroy of '" + object.name() + "' without a numbered view ignored");
    return false;
  }
  if (!views.front()->isMine()) {
    world_.log().Warn("network: only the owner destroys '" + object.name() + "' (view " +
                      std::to_string(views.front()->viewID()) + ")");
    return false;
  }
  if (inRoom())
    for (NetworkView* v : views) Send(DestroyMsg{0, v->viewID()});
  if (!object.destroyRequested()) world_.Destroy(object);
  return true;
}

void NetworkClient::DestroyLocal(NetworkView& view) {
  GameObject& go = view.gameObject();
  if (!go.destroyRequested()) world_.Destroy(go);
}

void NetworkClient::SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int targetActor,
                            std::span<const Arg> args) {
  const std::string name(method);
  if (view.viewID() == 0) {
    world_.log().Warn("network: remote call '" + name + "' on an unnumbered view dropped");
    return;
  }
  if (!inRoom()) {
    world_.log().Warn("network: remote call '" + name + "' outside a room dropped");
    return;
  }
  bool runNow = false;
  bool send = !offline_;
  bool runLater = false;
  switch (target) {
    case RpcTarget::ToAll:
    case RpcTarget::ToAllBuffered:
      runNow = true;
      break;
    case RpcTarget::ToOthers:
    case RpcTarget::ToOthersBuffered:
      break;
    case RpcTarget::ToHost:
      if (isHost()) runNow = true, send = false;
      break;
    case RpcTarget::ToPlayer:
      if (targetActor == actor_) {
        runNow = true, send = false;
      } else if (!FindPlayer(targetActor)) {
        world_.log().Warn("network: remote call '" + name + "' to player " + std::to_string(targetActor) +
                          ", who is not in the room, dropped");
        return;
      }
      break;
    case RpcTarget::ToAllBufferedViaServer:
      // Offline there is no server to go round; the call still waits for the next delivery step.
      runLater = offline_;
      break;
  }
  if (send) Send(RpcMsg{0, target, target == RpcTarget::ToPlayer ? targetActor : 0, view.viewID(), name, ToWire(args)});
  if (runNow) Dispatch(view, method, args);
  if (runLater) {
    QueueLocal([this, ref = Ref<NetworkView>(view), name, copy = std::vector<Arg>(args.begin(), args.end())] {
      if (NetworkView* v = ref.get()) Dispatch(*v, name, copy);
    });
  }
}

void NetworkClient::Dispatch(NetworkView& view, std::string_view method, std::span<const Arg> args) {
  Notify([&](NetworkCallbacks& c) { c.OnRemoteCall(view, method); });
  std::vector<Ref<Component>> targets;
  for (const auto& c : view.gameObject().components()) targets.emplace_back(c.get());
  bool found = false;
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->Methods().Find(method, MethodKind::Remote)) continue;
    found = true;
    if (c->CallRemote(method, args) == CallStatus::BadArguments)
      world_.log().Warn("network: remote call '" + std::string(method) + "' on view " + std::to_string(view.viewID()) +
                        " with arguments " + Describe(args) + " that do not match; dropped");
  }
  if (!found)
    world_.log().Warn("network: remote call '" + std::string(method) + "' on view " + std::to_string(view.viewID()) +
                      " names no remote method; dropped");
}

// --- state synchronisation ---------------------------------------------------------------------

void NetworkClient::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 60); }

void NetworkClient::SendState() {
  if (!inRoom() || offline_) return;
  // Unscaled time: slow motion must not starve the other peers of snapshots.
  const double now = world_.time().unscaledTime();
  const double interval = 1.0 / sendRate_;
  for (auto& [id, ref] : views_) {
    NetworkView* v = ref.get();
    if (!v || !v->isMine() || v->observed().empty() || !v->gameObject().activeInHierarchy()) continue;
    if (now < v->nextSendTime) continue;
    v->nextSendTime = std::max(v->nextSendTime + interval, now);
    stateScratch_.clear();
    for (NetworkObserved* o : v->observed()) o->WriteState(stateScratch_);
    Send(StateMsg{0, id, v->NextSendSequence(), ToWire(stateScratch_)}, Channel::Unreliable);
  }
}

void NetworkClient::ApplyState(StateMsg& m) {
  // Snapshots are unreliable and may trail a destroy; one for a missing view is simply stale.
  NetworkView* view = FindView(m.viewId);
  if (!view || view->isMine() || !view->AcceptSequence(m.sequence, m.sender)) return;
  const std::vector<Arg> values = FromWire(m.values);
  std::size_t pos = 0;
  for (NetworkObserved* o : view->observed()) {
    if (!o->ReadState(values, pos)) {
      world_.log().Warn("network: state of view " + std::to_string(m.viewId) + " does not match its observers");
      return;
    }
  }
}

}  // namespace stackup::net
