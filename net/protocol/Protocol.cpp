/*
 * Maps each enumerator to a string literal, so the pointer stays valid for the whole run and must
 * not be freed. Neither switch has a default label, which lets a compiler warn when a new
 * enumerator has no text here.
 */
#include "net/protocol/Protocol.h"

namespace stackup::net {

const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "none";
    case DisconnectCause::ClientRequest: return "disconnected by the client";
    // Names no number; the server's refusal log builds its own text for this cause so that it can
    // include the configured cap.
    case DisconnectCause::MaxUsersReached: return "the server's concurrent-user cap is reached";
    case DisconnectCause::ProtocolMismatch: return "protocol version mismatch";
    case DisconnectCause::BadHello: return "malformed hello";
    case DisconnectCause::Timeout: return "connection timed out";
    case DisconnectCause::ServerShutdown: return "server shut down";
    case DisconnectCause::Unreachable: return "server unreachable";
    case DisconnectCause::UnknownRegion: return "no server address for the region";
    case DisconnectCause::TooManyFromAddress: return "too many connections from this address";
    case DisconnectCause::TooFarBehind: return "too far behind on the room's traffic";
    case DisconnectCause::JoinsTooOften: return "joining rooms too often";
  }
  // Reached by a value outside the enumeration, such as 12 cast from a received code, so callers
  // never get null.
  return "unknown cause";
}

const char* RpcTargetName(RpcTarget target) {
  switch (target) {
    case RpcTarget::ToAll: return "ToAll";
    case RpcTarget::ToOthers: return "ToOthers";
    case RpcTarget::ToHost: return "ToHost";
    case RpcTarget::ToAllBuffered: return "ToAllBuffered";
    case RpcTarget::ToOthersBuffered: return "ToOthersBuffered";
    case RpcTarget::ToAllBufferedViaServer: return "ToAllBufferedViaServer";
    case RpcTarget::ToPlayer: return "ToPlayer";
  }
  return "unknown";
}

}  // namespace stackup::net
