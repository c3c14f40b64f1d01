/*
 * Sends remote calls, creations and destructions through the room when this peer is in one, and
 * carries them out on the local world otherwise. The choice is made anew on each call, so callers
 * need no case for playing alone.
 */
#include "game/ai/HostileNet.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

net::NetworkClient* RoomClient(World& world) {
  net::NetworkClient* c = world.Get<net::NetworkClient>();
  return c && c->inRoom() ? c : nullptr;
}

bool ReachesSender(net::RpcTarget t) {
  return t == net::RpcTarget::ToAll || t == net::RpcTarget::ToHost || t == net::RpcTarget::ToAllBuffered ||
         t == net::RpcTarget::ToAllBufferedViaServer;
}

}  // namespace

bool IsHostPeer(World& world) {
  const net::NetworkClient* c = world.Get<net::NetworkClient>();
  // isHost() is asked only inside a room; without a client or a room this peer decides.
  return !c || !c->inRoom() || c->isHost();
}

void SendRemote(Component& self, net::NetworkView* view, std::string_view method, net::RpcTarget target,
                std::span<const Arg> args) {
  // A view numbered 0 cannot be addressed on other peers, so the call stays here even in a room.
  if (view && view->viewID() != 0 && RoomClient(self.world())) {
    view->RPC(method, target, args);
    return;
  }
  // A call meant only for others has nobody to run it here and is dropped without a warning.
  if (!ReachesSender(target)) return;
  if (self.CallRemote(method, args) != CallStatus::Ok)
    self.world().log().Warn("remote call '" + std::string(method) + "' has no receiver on '" +
                            self.gameObject().name() + "'");
}

GameObject* NetSpawn(World& world, std::string_view path, const Vec3& position, const Quat& rotation) {
  if (net::NetworkClient* c = RoomClient(world)) return c->Instantiate(path, position, rotation);
  return world.Instantiate(path, position, rotation);
}

void NetDestroy(World& world, GameObject& object) {
  if (net::NetworkClient* c = RoomClient(world)) {
    // An object without a numbered view falls through to the local destroy, even in a room.
    if (const auto* v = object.GetComponent<net::NetworkView>(); v && v->viewID() != 0) {
      c->Destroy(object);
      return;
    }
  }
  world.Destroy(object);
}

}  // namespace stackup
