#pragma once
// Creates this peer's own avatar over the network once it is in the room: at one spawn
// point drawn at random, turned 180° about the vertical, one object per template. Every
// peer does it for itself, so each player owns exactly one avatar (offline too).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "net/client/NetworkCallbacks.h"

namespace stackup {

class GameObject;
namespace net {
class NetworkClient;
}

class JoinSpawner : public Behaviour<JoinSpawner>, public net::NetworkCallbacks {
 public:
  JoinSpawner() = default;
  JoinSpawner(const JoinSpawner& o);
  ~JoinSpawner() override;

  void Awake() override;
  // A peer already in its room when the scene starts spawns now.
  void Start() override;
  void OnDestroy() override;
  void OnJoinedRoom() override;

  std::vector<Ref<GameObject>> SpawnPosition;
  std::vector<std::string> AvatarTemplates;
  bool spawned = false;

 private:
  void Spawn();
  net::NetworkClient* listening_ = nullptr;
};

}  // namespace stackup
