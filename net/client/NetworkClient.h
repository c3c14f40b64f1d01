#pragma once
// The room networking client of one World. Its session keeps the connection, the rooms and
// players, the callbacks and the level-load hold; its NetworkReplication keeps the network
// views, networked creation and destruction, remote calls and state synchronisation.
// Installed in the Net slot; it delivers what arrived between frames (step 2) and flushes
// what was sent (step 9).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "net/client/ClientTransport.h"
#include "net/client/NetPlayer.h"
#include "net/client/NetworkCallbacks.h"
#include "net/client/NetworkReplication.h"
#include "net/client/NetworkSettings.h"
#include "net/protocol/Messages.h"

namespace stackup {
class World;
class GameObject;
}  // namespace stackup

namespace stackup::net {

class NetworkView;

enum class ClientState : std::uint8_t { Disconnected, Connecting, ConnectedToMaster, Joining, InRoom };

class NetworkClient final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Net;

  // `transport` may be null: then only offline mode works.
  NetworkClient(World& world, std::unique_ptr<ClientTransport> transport);
  ~NetworkClient() override;

  // --- settings and connection ---------------------------------------------------------
  NetworkSettings& settings() { return settings_; }
  // Offline: reports itself connected at once, rooms are local, nothing is contacted.
  // Only while disconnected; false otherwise.
  bool SetOfflineMode(bool offline);
  bool offlineMode() const { return offline_; }
  // Connect to the preferred region's server with the settings and this version text.
  // False (one log line) when already connecting or connected.
  bool ConnectUsingSettings(const std::string& gameVersion);
  // Leave any room and end the connection (or the offline session).
  void Disconnect();
  // The lobby and scene synchronisation switches; this service has neither, so both stay off.
  void SetAutoJoinLobby(bool on) { autoJoinLobby_ = on; }
  bool autoJoinLobby() const { return autoJoinLobby_; }
  void SetAutomaticallySyncScene(bool on) { autoSyncScene_ = on; }
  bool automaticallySyncScene() const { return autoSyncScene_; }

  ClientState state() const { return state_; }
  bool isConnected() const { return state_ != ClientState::Disconnected && state_ != ClientState::Connecting; }
  bool inRoom() const { return state_ == ClientState::InRoom; }
  bool isHost() const { return inRoom() && room_.hostActor == actor_; }

  // --- rooms ---------------------------------------------------------------------------
  // Join a random open room with space; OnJoinedRoom or OnJoinRandomFailed follows.
  bool JoinRandomRoom();
  // Create a room with no name for at most maxPlayers (1..4); this peer becomes its host.
  bool CreateRoom(int maxPlayers = 4);
  void LeaveRoom();
  const RoomState& room() const { return room_; }
  const std::vector<NetPlayer>& players() const { return room_.players; }
  int playerCount() const { return static_cast<int>(room_.players.size()); }
  int localActor() const { return actor_; }
  int hostActor() const { return room_.hostActor; }
  const NetPlayer* FindPlayer(int actor) const;
  // Host only: open or close the room to new players.
  bool SetRoomOpen(bool open);
  // Host only: set an integer custom property of the room (seen by every peer, and by later joiners).
  bool SetRoomProperty(const std::string& key, int value);
  std::optional<int> RoomPropertyValue(std::string_view key) const;
  const std::string& playerName() const { return playerName_; }
  void SetPlayerName(std::string name);

  // --- callbacks -----------------------------------------------------------------------
  // Listeners are not owned; remove them before they go away.
  void AddCallbacks(NetworkCallbacks& c);
  void RemoveCallbacks(NetworkCallbacks& c);

  // --- level loading ---------------------------------------------------------------------
  // Load a scene by name and hold incoming messages until it is loaded. False when the
  // scene is unknown (nothing is held then).
  bool LoadLevel(std::string_view sceneName);
  bool holdingMessages() const;

  // --- networked objects -----------------------------------------------------------------
  // Create a template on every peer (now here, buffered for late joiners), owned by this peer.
  GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation) {
    return replication_.Instantiate(path, position, rotation);
  }
  // Destroy a networked object everywhere; only its owner may. False (one log line) otherwise.
  bool Destroy(GameObject& object) { return replication_.Destroy(object); }

  // --- views and remote calls (used by NetworkView) ----------------------------------------
  void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int targetActor,
               std::span<const Arg> args) {
    replication_.SendRpc(view, method, target, targetActor, args);
  }
  NetworkView* FindView(int viewId) const { return replication_.FindView(viewId); }
  void AssignSceneViewIds(std::span<NetworkView* const> viewsInLoadOrder) {
    replication_.AssignSceneViewIds(viewsInLoadOrder);
  }
  void UnregisterView(NetworkView& view) { replication_.UnregisterView(view); }
  // Snapshots per second for observed views (default 20).
  void SetSendRate(int perSecond) { replication_.SetSendRate(perSecond); }
  int sendRate() const { return replication_.sendRate(); }

  // --- frame hooks -------------------------------------------------------------------------
  void ReceiveNetwork() override;
  void EndFrame() override;

 private:
  // The replication sends and queues through the session.
  friend class NetworkReplication;

  // Something to deliver in the network step, in arrival order.
  struct Incoming {
    enum class Kind : std::uint8_t { Message, Connected, Disconnected, LocalCallback };
    Kind kind = Kind::Message;
    Message message;
    DisconnectCause cause = DisconnectCause::None;
    std::function<void()> local;  // LocalCallback
  };

  void PollTransport();
  void Handle(Incoming& in);
  void HandleMessage(Message& m);
  void HandleTransportLoss(DisconnectCause cause);
  void EnterRoom(const JoinedMsg& joined);
  void ResetRoom();
  void Send(const Message& m, Channel channel = Channel::Reliable);
  void QueueLocal(std::function<void()> fn);
  template <class F>
  void Notify(F&& f);
  // The replication is about to run a remote call here: listeners hear of it.
  void NotifyRemoteCall(const NetworkView& view, std::string_view method);


  World& world_;
  std::unique_ptr<ClientTransport> transport_;
  NetworkSettings settings_;
  ClientState state_ = ClientState::Disconnected;
  bool offline_ = false;
  bool transportUp_ = false;
  bool autoJoinLobby_ = false;
  bool autoSyncScene_ = false;
  DisconnectCause refusal_ = DisconnectCause::None;
  std::string playerName_;
  int actor_ = 0;
  RoomState room_;
  bool holding_ = false;

  std::vector<NetworkCallbacks*> callbacks_;
  std::deque<Incoming> incoming_;
  std::vector<TransportEvent> polled_;
  std::vector<std::uint8_t> out_[kChannelCount];
  NetworkReplication replication_;
};

}  // namespace stackup::net
