/*
 * Gathers the message records into one variant, Message, which Encode takes and Decode returns;
 * TypeOf gives the wire type of whichever record it holds. The records check nothing themselves: a
 * field over its limit is caught when the message is encoded or decoded. They own their strings
 * and vectors, so a decoded message can outlive its packet, unlike RawFrame, whose spans point
 * into it.
 */
#pragma once
// Every message of the room protocol as a plain record. Fields named `sender` or `owner`
// are stamped by the server; a client sends 0 there.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/protocol/Protocol.h"
#include "net/protocol/WireValue.h"

namespace stackup::net {

struct HelloMsg {
  std::uint16_t protocolVersion = kProtocolVersion;
  std::string appId;
  std::string gameVersion;
  std::string playerName;
};
struct JoinRandomMsg {};
struct CreateRoomMsg {
  // The constant is a size_t narrowed to one byte: 4 fits, but a limit above 255 would be cut to
  // its low eight bits.
  std::uint8_t maxPlayers = kMaxRoomPlayers;
};
struct LeaveRoomMsg {};
struct SetRoomOpenMsg {
  bool open = true;
};
struct SetPropertyMsg {
  std::string key;
  std::int32_t value = 0;
};
struct SetNameMsg {
  std::string name;
};
struct RpcMsg {
  std::int32_t sender = 0;
  RpcTarget target = RpcTarget::ToAll;
  std::int32_t targetActor = 0;  // only for ToPlayer
  std::int32_t viewId = 0;
  std::string method;
  WireValues args;
};
struct InstantiateMsg {
  std::int32_t owner = 0;
  // Carries its creator within the number: serial 7 from actor 3 is 3 * 100000 + 7 = 300007.
  std::int32_t viewId = 0;
  std::string path;
  WireVec3 position;
  WireQuat rotation;
};
struct DestroyMsg {
  std::int32_t sender = 0;
  std::int32_t viewId = 0;
};
// One snapshot of an object's observed state; newer sequence numbers win.
struct StateMsg {
  std::int32_t sender = 0;
  std::int32_t viewId = 0;
  // Wraps from 65535 to 0, so a plain greater-than would take the first snapshot after the wrap
  // for an old one.
  std::uint16_t sequence = 0;
  WireValues values;
};
struct WelcomeMsg {
  std::string region;
};
struct RefusedMsg {
  DisconnectCause cause = DisconnectCause::None;
};
struct NoRoomFoundMsg {};
struct PlayerInfo {
  std::int32_t actor = 0;
  std::string name;
  // Compares number and name, so a renamed player is unequal to its earlier record.
  bool operator==(const PlayerInfo&) const = default;
};
struct RoomProperty {
  std::string key;
  std::int32_t value = 0;
  bool operator==(const RoomProperty&) const = default;
};
struct JoinedMsg {
  std::int32_t roomId = 0;
  std::int32_t actor = 0;
  std::int32_t host = 0;
  bool open = true;
  std::uint8_t maxPlayers = kMaxRoomPlayers;
  std::vector<PlayerInfo> players;
  std::vector<RoomProperty> properties;
};
struct PlayerEnteredMsg {
  PlayerInfo player;
};
struct PlayerLeftMsg {
  std::int32_t actor = 0;
};
struct HostChangedMsg {
  std::int32_t actor = 0;
};
struct PropertyChangedMsg {
  std::string key;
  std::int32_t value = 0;
};
struct RoomOpenChangedMsg {
  bool open = true;
};
struct PlayerNameChangedMsg {
  std::int32_t actor = 0;
  std::string name;
};

using Message = std::variant<HelloMsg, JoinRandomMsg, CreateRoomMsg, LeaveRoomMsg, SetRoomOpenMsg, SetPropertyMsg,
                             SetNameMsg, RpcMsg, InstantiateMsg, DestroyMsg, StateMsg, WelcomeMsg, RefusedMsg,
                             NoRoomFoundMsg, JoinedMsg, PlayerEnteredMsg, PlayerLeftMsg, HostChangedMsg,
                             PropertyChangedMsg, RoomOpenChangedMsg, PlayerNameChangedMsg>;

// The wire type of a message record.
MessageType TypeOf(const Message& m);

}  // namespace stackup::net
