#pragma once
// The replication half of the network client: the network views by identifier, networked
// creation and destruction, remote calls (holding those that arrive before this peer has
// loaded the room's map) and the state snapshots of observed views. The client owns one and
// hands it the room's replication messages; it sends through the client's session.
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "net/protocol/Messages.h"

namespace stackup {
class World;
class GameObject;
}  // namespace stackup

namespace stackup::net {

class NetworkClient;
class NetworkView;

class NetworkReplication {
 public:
  NetworkReplication(World& world, NetworkClient& session) : world_(world), session_(session) {}
  NetworkReplication(const NetworkReplication&) = delete;
  NetworkReplication& operator=(const NetworkReplication&) = delete;
  ~NetworkReplication();

  // --- what the client's public calls reach ----------------------------------------------
  GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation);
  bool Destroy(GameObject& object);
  void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int targetActor,
               std::span<const Arg> args);
  NetworkView* FindView(int viewId) const;
  void AssignSceneViewIds(std::span<NetworkView* const> viewsInLoadOrder);
  void UnregisterView(NetworkView& view);
  void SetSendRate(int perSecond);
  int sendRate() const { return sendRate_; }

  // --- the session's events ----------------------------------------------------------------
  // A room was entered: view numbers start again, and calls wait for the first level load.
  void EnterRoom();
  // The room was left or lost.
  void ResetRoom();
  // Objects created over the network belong to the room; scene objects stay with the scene.
  void DestroyRoomObjects();
  // A leaver's creations go with them; scene objects stay (they pass to the host).
  void PlayerLeft(int actor);
  // A level load completed: the calls held until now are delivered.
  void LevelLoaded();

  // --- the room's replication messages -----------------------------------------------------
  void Receive(RpcMsg& m);
  void Receive(InstantiateMsg& m);
  void Receive(DestroyMsg& m);
  void Receive(StateMsg& m);

  // Snapshots of this peer's observed views, at the send rate (end of frame).
  void SendState();

 private:
  void RegisterView(NetworkView& view, int viewId);
  // Call a remote method on the components of the view's object; one log line if it fails.
  void Dispatch(NetworkView& view, std::string_view method, std::span<const Arg> args);
  // Build the template with its views numbered from firstViewId (before they wake).
  GameObject* CreateNetworked(std::string_view path, const Vec3& position, const Quat& rotation, int firstViewId,
                              int* viewCount);
  void DestroyLocal(NetworkView& view);

  World& world_;
  NetworkClient& session_;
  std::map<int, Ref<NetworkView>> views_;
  int nextViewSerial_ = 1;
  // From joining a room until the first level load completes, calls for scene views this peer
  // does not have yet (the room's map is not loaded here) wait instead of being dropped: the
  // host may start while this peer is still choosing the map.
  bool awaitingLevel_ = false;
  std::vector<RpcMsg> earlyCalls_;
  int sendRate_ = 20;
  std::vector<Arg> stateScratch_;
};

}  // namespace stackup::net
