#pragma once
// The per-object replication handle: a view identifier, its owner, and the door through
// which remote calls reach the components of its object.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "net/protocol/Protocol.h"

namespace stackup {
class World;
}

namespace stackup::net {

class NetworkClient;
class NetworkObserved;
struct NetPlayer;

class NetworkView : public Behaviour<NetworkView> {
 public:
  NetworkView() = default;
  // A copy is a new, unnumbered view.
  NetworkView(const NetworkView& other);

  // 0 until a networked creation or the scene's numbering gives it one.
  int viewID() const { return viewId_; }
  // A scene object's view (owned by whoever is host).
  bool isSceneView() const { return viewId_ > 0 && viewId_ < kViewIdsPerActor; }
  // The owning player's actor number (the host's for scene views; 0 when unknown).
  int ownerActor() const;
  // Owned by this peer. Without a network client or a room, everything is local and so mine.
  bool isMine() const;
  // The owning player as the room knows them (name and number), or nullptr outside a room.
  const NetPlayer* owner() const;

  // Call `method` on this object's components on the peers of `target`.
  void RPC(std::string_view method, RpcTarget target, std::span<const Arg> args = {});
  void RPC(std::string_view method, RpcTarget target, std::initializer_list<Arg> args) {
    RPC(method, target, std::span<const Arg>(args.begin(), args.size()));
  }
  // Call `method` on one named player's peer only.
  void RPC(std::string_view method, int targetActor, std::span<const Arg> args = {});
  void RPC(std::string_view method, int targetActor, std::initializer_list<Arg> args) {
    RPC(method, targetActor, std::span<const Arg>(args.begin(), args.size()));
  }

  // Components of this object that send state (found once, on first use).
  const std::vector<NetworkObserved*>& observed();
  // Receiver bookkeeping for state: accept only snapshots newer than the last one from the
  // same sender (a new host numbers its snapshots afresh).
  bool AcceptSequence(std::uint16_t seq, int sender = 0);
  std::uint16_t NextSendSequence() { return ++sendSequence_; }
  double nextSendTime = 0;

  void OnDestroy() override;

 private:
  friend class NetworkClient;
  friend class NetworkReplication;
  friend void AssignSceneViewIds(World& world, std::span<NetworkView* const> viewsInLoadOrder);
  NetworkClient* client() const;

  int viewId_ = 0;
  bool registered_ = false;
  bool observedFound_ = false;
  bool haveSequence_ = false;
  std::uint16_t lastSequence_ = 0;
  int lastSender_ = 0;
  std::uint16_t sendSequence_ = 0;
  std::vector<NetworkObserved*> observed_;
};

// Number a freshly loaded scene's views in load order, the same on every peer that loads
// that scene: each takes the lowest scene identifier that no live view holds.
void AssignSceneViewIds(World& world, std::span<NetworkView* const> viewsInLoadOrder);

}  // namespace stackup::net
