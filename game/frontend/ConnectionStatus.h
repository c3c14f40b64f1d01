#pragma once
// The connection status of the mission scene: how many players the room holds and whether
// this peer is connected. The staging room reads `players` for its count and the
// four-player start.
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "net/client/NetworkClient.h"

namespace stackup {

class ConnectionStatus : public Behaviour<ConnectionStatus> {
 public:
  // In a room: `players` follows the room's player count; `Connected` latches once connected.
  void Update() override {
    const net::NetworkClient* net = world().Get<net::NetworkClient>();
    if (!net) return;
    if (net->inRoom()) players = static_cast<float>(net->playerCount());
    if (net->isConnected()) Connected = true;
  }

  float players = 0.0f;
  bool Connected = false;
};

}  // namespace stackup
