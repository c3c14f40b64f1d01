#pragma once
// Constants and enumerations shared by every peer and the room server. Changing any wire
// layout means raising kProtocolVersion so old clients are refused instead of misread.
#include <cstddef>
#include <cstdint>

namespace stackup::net {

inline constexpr std::uint16_t kProtocolVersion = 1;

// Channels of a connection: everything ordered and reliable on one channel keeps the
// per-sender order of calls, creations and destroys; state goes on its own so a lost
// snapshot never stalls a remote call.
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };
inline constexpr std::size_t kChannelCount = 2;

// Limits every decoder enforces; a field over its limit makes the message malformed.
inline constexpr std::size_t kMaxMessageBody = 4096;
inline constexpr std::size_t kMaxIdentifierLength = 64;   // application identifier, version text
inline constexpr std::size_t kMaxPlayerNameLength = 32;
inline constexpr std::size_t kMaxMethodNameLength = 64;
inline constexpr std::size_t kMaxResourcePathLength = 128;
inline constexpr std::size_t kMaxPropertyKeyLength = 32;
inline constexpr std::size_t kMaxTextArgLength = 1024;
inline constexpr std::size_t kMaxArgs = 16;
inline constexpr std::size_t kMaxRoomPlayers = 4;
inline constexpr std::size_t kMaxRoomProperties = 32;

// View identifiers: 1..kViewIdsPerActor-1 name scene objects (owned by the host); a
// networked creation by actor N gets N*kViewIdsPerActor + serial, so every peer can tell
// the owner from the identifier alone and no two peers ever pick the same one.
inline constexpr std::int32_t kViewIdsPerActor = 100000;
inline constexpr std::int32_t kMaxActorNumber = 20000;

enum class MessageType : std::uint8_t {
  // client -> server
  Hello = 1,
  JoinRandom = 2,
  CreateRoom = 3,
  LeaveRoom = 4,
  SetRoomOpen = 5,
  SetProperty = 6,
  SetName = 7,
  // both directions (the server stamps the sender)
  Rpc = 8,
  Instantiate = 9,
  Destroy = 10,
  State = 11,
  // server -> client
  Welcome = 20,
  Refused = 21,
  NoRoomFound = 22,
  Joined = 23,
  PlayerEntered = 24,
  PlayerLeft = 25,
  HostChanged = 26,
  PropertyChanged = 27,
  RoomOpenChanged = 28,
  PlayerNameChanged = 29,
};

// Who receives a remote call.
enum class RpcTarget : std::uint8_t {
  ToAll = 0,
  ToOthers = 1,
  ToHost = 2,
  ToAllBuffered = 3,
  ToOthersBuffered = 4,
  ToAllBufferedViaServer = 5,
  ToPlayer = 6,  // one named player (the call's target actor)
};
inline constexpr std::uint8_t kRpcTargetCount = 7;

inline constexpr bool IsBuffered(RpcTarget t) {
  return t == RpcTarget::ToAllBuffered || t == RpcTarget::ToOthersBuffered ||
         t == RpcTarget::ToAllBufferedViaServer;
}

// Why a connection ended or was refused. Sent as the disconnect code and in Refused.
enum class DisconnectCause : std::uint8_t {
  None = 0,
  ClientRequest = 1,
  MaxUsersReached = 2,
  ProtocolMismatch = 3,
  BadHello = 4,
  Timeout = 5,
  ServerShutdown = 6,
  Unreachable = 7,
  UnknownRegion = 8,
  TooManyFromAddress = 9,  // the per-address connection limit is reached
  TooFarBehind = 10,       // the connection let too much traffic pile up towards it
  JoinsTooOften = 11,      // the connection joined or created rooms faster than allowed
};
inline constexpr std::uint8_t kDisconnectCauseCount = 12;

// Human-readable cause for logs and the connect-failed callback.
const char* DisconnectCauseName(DisconnectCause cause);
const char* RpcTargetName(RpcTarget target);

// Wire tags of typed arguments; the same order as the engine's argument types.
enum class WireType : std::uint8_t { Int = 0, Float = 1, Bool = 2, Byte = 3, Text = 4, Vector = 5, Rotation = 6 };
inline constexpr std::uint8_t kWireTypeCount = 7;

}  // namespace stackup::net
