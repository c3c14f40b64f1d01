#pragma once
// A player in the current room and the room's own state as this peer knows it.
#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol/Messages.h"

namespace stackup::net {

struct NetPlayer {
  int actorNumber = 0;  // the player's number in the room, from 1 in join order
  std::string name;
  bool isLocal = false;
};

struct RoomState {
  int roomId = 0;
  bool open = true;
  int maxPlayers = 4;
  int hostActor = 0;
  std::vector<NetPlayer> players;         // join order
  std::vector<RoomProperty> properties;   // integer custom properties
};

}  // namespace stackup::net
