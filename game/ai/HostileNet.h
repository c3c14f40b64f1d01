#pragma once
// How the hostiles' components reach the other peers: remote calls on a view, networked
// creation and destruction, and the host test. Without a network client or a room this peer
// is alone: it is the host, calls that include it run here at once, creations are local.
#include <span>
#include <string_view>

#include "engine/core/Arg.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "net/protocol/Protocol.h"

namespace stackup {

class Component;
class GameObject;
class World;
namespace net {
class NetworkView;
}

// This peer takes the host's decisions (alone, it does).
bool IsHostPeer(World& world);
// Call `method` on the peers of `target` through `view`; alone, run it on `self` when the
// target includes this peer. A view without a number (built outside a scene) counts as alone.
void SendRemote(Component& self, net::NetworkView* view, std::string_view method, net::RpcTarget target,
                std::span<const Arg> args = {});
// Create `path` on every peer (alone: here only); nullptr when it is unknown.
GameObject* NetSpawn(World& world, std::string_view path, const Vec3& position, const Quat& rotation);
// Destroy a networked object on every peer (alone: here).
void NetDestroy(World& world, GameObject& object);

}  // namespace stackup
