/*
 * Spawns the avatar from whichever comes first: Start, when the room is already joined, or the
 * OnJoinedRoom callback. Awake registers for that callback, and OnDestroy or the destructor
 * withdraws it.
 */
#include "game/frontend/JoinSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "net/client/NetworkClient.h"

namespace stackup {

// A copy leaves `listening_` and `spawned` at their defaults, so it registers in its own Awake and
// can spawn for itself.
JoinSpawner::JoinSpawner(const JoinSpawner& o)
    : Behaviour(o), SpawnPosition(o.SpawnPosition), AvatarTemplates(o.AvatarTemplates) {}

JoinSpawner::~JoinSpawner() {
  if (listening_) listening_->RemoveCallbacks(*this);
}

void JoinSpawner::Awake() {
  if (net::NetworkClient* net = world().Get<net::NetworkClient>()) {
    net->AddCallbacks(*this);
    listening_ = net;
  }
}

void JoinSpawner::Start() {
  if (listening_ && listening_->inRoom()) Spawn();
}

void JoinSpawner::OnDestroy() {
  if (listening_) listening_->RemoveCallbacks(*this);
  listening_ = nullptr;
}

void JoinSpawner::OnJoinedRoom() { Spawn(); }

void JoinSpawner::Spawn() {
  net::NetworkClient* net = listening_;
  // Start and the callback may both get here; the flag lets only the first create objects.
  if (spawned || !net || !net->inRoom() || SpawnPosition.empty()) return;
  spawned = true;
  // The drawn number is used directly as an index, so with four points it must lie in 0 to 3.
  const int pick = world().random().Range(0, static_cast<int>(SpawnPosition.size()));
  GameObject* at = SpawnPosition[static_cast<std::size_t>(pick)].get();
  const Vec3 position = at ? at->transform().position() : Vec3{};
  const Quat rotation = (at ? at->transform().rotation() : Quat::Identity()) * Quat::Euler(0.0f, 180.0f, 0.0f);
  for (const std::string& path : AvatarTemplates) net->Instantiate(path, position, rotation);
}

}  // namespace stackup
