/*
 * Turns typed messages into length-prefixed frames and back. Encode writes a type byte, a length
 * and the body that WriteBody produces; on the way in, FrameReader splits a packet into frames and
 * Decode rebuilds a message from one body. The Peek functions check a body and pull out a few
 * fields without building a message, and StampSender rewrites the leading sender field in place.
 * Reading relies on ByteReader's sticky failure flag, so fields are read in a row and judged at
 * the end. A change to a body's layout has to be made in WriteBody, Decode and any matching Peek
 * function together.
 */
#include "net/protocol/MessageCodec.h"

#include <type_traits>

#include "net/protocol/ByteReader.h"
#include "net/protocol/ByteWriter.h"

namespace stackup::net {
namespace {

// Validates (and, given `out`, collects) an argument list: a count, then tagged values.
bool ReadValues(ByteReader& r, WireValues* out) {
  // With `out` null the same walk only checks the list, which lets the Peek functions skip all
  // allocation for values. A count of 2 with an Int and a Byte takes 1 + (1 + 4) + (1 + 1) = 8
  // bytes.
  std::uint8_t count = r.U8();
  // The limit is applied before reserve, so a bad count never sizes the vector.
  if (!r.ok() || count > kMaxArgs) return false;
  if (out) out->reserve(count);
  for (std::uint8_t i = 0; i < count; ++i) {
    std::uint8_t tag = r.U8();
    switch (static_cast<WireType>(tag)) {
      case WireType::Int: {
        std::int32_t v = r.I32();
        if (out) out->emplace_back(v);
        break;
      }
      case WireType::Float: {
        float v = r.F32();
        if (out) out->emplace_back(v);
        break;
      }
      case WireType::Bool: {
        bool v = r.Bool();
        if (out) out->emplace_back(v);
        break;
      }
      case WireType::Byte: {
        std::uint8_t v = r.U8();
        if (out) out->emplace_back(v);
        break;
      }
      case WireType::Text: {
        std::string_view v = r.Text(kMaxTextArgLength);
        if (out) out->emplace_back(std::string(v));
        break;
      }
      case WireType::Vector: {
        WireVec3 v = r.Vec();
        if (out) out->emplace_back(v);
        break;
      }
      case WireType::Rotation: {
        WireQuat v = r.Rot();
        if (out) out->emplace_back(v);
        break;
      }
      default:
        // An unknown tag ends the list, because the size of its value, and so the start of the
        // next tag, cannot be known.
        return false;
    }
    // Checked after each value so that a truncated list stops here; on false, `out` may hold the
    // values read so far and a zero for the failed one.
    if (!r.ok()) return false;
  }
  return true;
}

// Mirror of ReadValues. On false some bytes may already be written; Encode removes them by
// shrinking the buffer to its old size.
bool WriteValues(ByteWriter& w, const WireValues& values) {
  if (values.size() > kMaxArgs) return false;
  w.U8(static_cast<std::uint8_t>(values.size()));
  for (const WireValue& v : values) {
    // The variant index is the wire tag, so the alternatives of WireValue must stay in the order
    // of WireType's values. Reordering either one alone would make ReadValues take a value for
    // another type.
    w.U8(static_cast<std::uint8_t>(v.index()));
    bool ok = std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::int32_t>) {
            w.I32(x);
          } else if constexpr (std::is_same_v<T, float>) {
            // ByteReader::F32 fails on NaN and infinity, so sending one would cost the receiver
            // the whole message; it is refused here instead.
            if (!std::isfinite(x)) return false;
            w.F32(x);
          } else if constexpr (std::is_same_v<T, bool>) {
            w.Bool(x);
          } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            w.U8(x);
          } else if constexpr (std::is_same_v<T, std::string>) {
            if (x.size() > kMaxTextArgLength) return false;
            w.Text(x);
          } else if constexpr (std::is_same_v<T, WireVec3>) {
            if (!std::isfinite(x.x) || !std::isfinite(x.y) || !std::isfinite(x.z)) return false;
            w.Vec(x);
          } else {
            // This last branch takes whatever type is left, which is the rotation. A new
            // alternative in WireValue needs its own branch above it.
            if (!std::isfinite(x.x) || !std::isfinite(x.y) || !std::isfinite(x.z) || !std::isfinite(x.w))
              return false;
            w.Rot(x);
          }
          return true;
        },
        v);
    if (!ok) return false;
  }
  return true;
}

bool Fits(std::string_view s, std::size_t limit) { return s.size() <= limit; }

// Writes the body of `m`; false when a field breaks its limit.
bool WriteBody(ByteWriter& w, const Message& m) {
  // Field order and widths here must match the reads in Decode. Text limits are tested before
  // writing because ByteWriter::Text cuts the length to 16 bits without a check, while Decode
  // refuses text over the same limits.
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, HelloMsg>) {
          if (!Fits(x.appId, kMaxIdentifierLength) || !Fits(x.gameVersion, kMaxIdentifierLength) ||
              !Fits(x.playerName, kMaxPlayerNameLength))
            return false;
          w.U16(x.protocolVersion);
          w.Text(x.appId);
          w.Text(x.gameVersion);
          w.Text(x.playerName);
        } else if constexpr (std::is_same_v<T, CreateRoomMsg>) {
          w.U8(x.maxPlayers);
        } else if constexpr (std::is_same_v<T, SetRoomOpenMsg> || std::is_same_v<T, RoomOpenChangedMsg>) {
          w.Bool(x.open);
        } else if constexpr (std::is_same_v<T, SetPropertyMsg> || std::is_same_v<T, PropertyChangedMsg>) {
          if (!Fits(x.key, kMaxPropertyKeyLength)) return false;
          w.Text(x.key);
          w.I32(x.value);
        } else if constexpr (std::is_same_v<T, SetNameMsg>) {
          if (!Fits(x.name, kMaxPlayerNameLength)) return false;
          w.Text(x.name);
        } else if constexpr (std::is_same_v<T, RpcMsg>) {
          // An empty method name is refused because PeekRpc, and through it Decode, would reject
          // the message.
          if (!Fits(x.method, kMaxMethodNameLength) || x.method.empty()) return false;
          w.I32(x.sender);
          w.U8(static_cast<std::uint8_t>(x.target));
          w.I32(x.targetActor);
          w.I32(x.viewId);
          w.Text(x.method);
          return WriteValues(w, x.args);
        } else if constexpr (std::is_same_v<T, InstantiateMsg>) {
          if (!Fits(x.path, kMaxResourcePathLength) || x.path.empty()) return false;
          w.I32(x.owner);
          w.I32(x.viewId);
          w.Text(x.path);
          w.Vec(x.position);
          w.Rot(x.rotation);
        } else if constexpr (std::is_same_v<T, DestroyMsg>) {
          w.I32(x.sender);
          w.I32(x.viewId);
        } else if constexpr (std::is_same_v<T, StateMsg>) {
          w.I32(x.sender);
          w.I32(x.viewId);
          w.U16(x.sequence);
          return WriteValues(w, x.values);
        } else if constexpr (std::is_same_v<T, WelcomeMsg>) {
          if (!Fits(x.region, kMaxIdentifierLength)) return false;
          w.Text(x.region);
        } else if constexpr (std::is_same_v<T, RefusedMsg>) {
          w.U8(static_cast<std::uint8_t>(x.cause));
        } else if constexpr (std::is_same_v<T, JoinedMsg>) {
          // Both counts go out as single bytes and Decode holds them to these same limits, so they
          // are tested before anything is cast.
          if (x.players.size() > kMaxRoomPlayers || x.properties.size() > kMaxRoomProperties) return false;
          w.I32(x.roomId);
          w.I32(x.actor);
          w.I32(x.host);
          w.Bool(x.open);
          w.U8(x.maxPlayers);
          w.U8(static_cast<std::uint8_t>(x.players.size()));
          for (const PlayerInfo& p : x.players) {
            if (!Fits(p.name, kMaxPlayerNameLength)) return false;
            w.I32(p.actor);
            w.Text(p.name);
          }
          w.U8(static_cast<std::uint8_t>(x.properties.size()));
          for (const RoomProperty& p : x.properties) {
            if (!Fits(p.key, kMaxPropertyKeyLength)) return false;
            w.Text(p.key);
            w.I32(p.value);
          }
        } else if constexpr (std::is_same_v<T, PlayerEnteredMsg>) {
          if (!Fits(x.player.name, kMaxPlayerNameLength)) return false;
          w.I32(x.player.actor);
          w.Text(x.player.name);
        } else if constexpr (std::is_same_v<T, PlayerLeftMsg> || std::is_same_v<T, HostChangedMsg>) {
          w.I32(x.actor);
        } else if constexpr (std::is_same_v<T, PlayerNameChangedMsg>) {
          if (!Fits(x.name, kMaxPlayerNameLength)) return false;
          w.I32(x.actor);
          w.Text(x.name);
        }
        // JoinRandom, LeaveRoom, NoRoomFound have empty bodies.
        return true;
      },
      m);
}

bool ValidTarget(std::uint8_t t) { return t < kRpcTargetCount; }

// Common last step of Decode: accepts the message only if no read failed and the body was used up
// exactly. One leftover byte is enough to reject it, which catches a sender with a different
// layout.
template <class T>
std::optional<Message> Done(ByteReader& r, T&& m) {
  if (!r.ok() || !r.AtEnd()) return std::nullopt;
  return Message(std::forward<T>(m));
}

}  // namespace

// Returns false both at a clean end of the packet and on a bad frame; malformed_ tells the two
// apart and, once set, stops all further reading. Frames before the bad one have already been
// handed out by then.
bool FrameReader::Next(RawFrame& out) {
  if (malformed_ || pos_ == packet_.size()) return false;
  if (packet_.size() - pos_ < kFrameHeaderSize) {
    malformed_ = true;
    return false;
  }
  // The length is low byte first and counts the body only: bytes 02 01 give 2 | (1 << 8) = 258.
  std::size_t len = packet_[pos_ + 1] | (packet_[pos_ + 2] << 8);
  // The subtraction cannot wrap, because the test above made sure that a whole header is left.
  if (len > kMaxMessageBody || packet_.size() - pos_ - kFrameHeaderSize < len) {
    malformed_ = true;
    return false;
  }
  // The type byte is cast without a check, so `out.type` may be a value the enum does not name;
  // Decode answers such a type with nullopt.
  out.type = static_cast<MessageType>(packet_[pos_]);
  // Both spans are views into the packet, not copies, so they last only as long as its bytes do.
  out.frame = packet_.subspan(pos_, kFrameHeaderSize + len);
  out.body = out.frame.subspan(kFrameHeaderSize);
  pos_ += kFrameHeaderSize + len;
  return true;
}

// Appends one frame after whatever `out` already holds, so several messages can share a packet. If
// 10 bytes are there, the type goes to index 10 and the length to 11 and 12.
bool Encode(const Message& m, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  ByteWriter w(out);
  w.U8(static_cast<std::uint8_t>(TypeOf(m)));
  // Placeholder for the length, which is known only after the body is written and is patched in
  // below.
  w.U16(0);
  if (!WriteBody(w, m) || out.size() - start - kFrameHeaderSize > kMaxMessageBody) {
    // Drops the partial frame, leaving the earlier contents of `out` as they were.
    out.resize(start);
    return false;
  }
  w.PatchU16(start + 1, static_cast<std::uint16_t>(out.size() - start - kFrameHeaderSize));
  return true;
}

// Each case reads its fields without testing every one, since a failed read yields zero or empty
// and leaves the reader failed until Done looks at it. Checks on values placed before Done may
// therefore see such defaults, but either way the result is nullopt.
std::optional<Message> Decode(MessageType type, std::span<const std::uint8_t> body) {
  ByteReader r(body);
  switch (type) {
    case MessageType::Hello: {
      HelloMsg m;
      m.protocolVersion = r.U16();
      m.appId = r.Text(kMaxIdentifierLength);
      m.gameVersion = r.Text(kMaxIdentifierLength);
      m.playerName = r.Text(kMaxPlayerNameLength);
      return Done(r, std::move(m));
    }
    case MessageType::JoinRandom:
      return Done(r, JoinRandomMsg{});
    case MessageType::CreateRoom: {
      CreateRoomMsg m;
      m.maxPlayers = r.U8();
      // A room for 0 players is refused here; a missing byte also reads as 0 and ends the same
      // way.
      if (m.maxPlayers == 0 || m.maxPlayers > kMaxRoomPlayers) return std::nullopt;
      return Done(r, m);
    }
    case MessageType::LeaveRoom:
      return Done(r, LeaveRoomMsg{});
    case MessageType::SetRoomOpen: {
      SetRoomOpenMsg m;
      m.open = r.Bool();
      return Done(r, m);
    }
    case MessageType::SetProperty: {
      SetPropertyMsg m;
      m.key = r.Text(kMaxPropertyKeyLength);
      m.value = r.I32();
      if (m.key.empty()) return std::nullopt;
      return Done(r, std::move(m));
    }
    case MessageType::SetName: {
      SetNameMsg m;
      m.name = r.Text(kMaxPlayerNameLength);
      return Done(r, std::move(m));
    }
    case MessageType::Rpc: {
      RpcPeek p;
      // PeekRpc walks the whole body with its own reader first, so target, view id, method and
      // argument list are already validated when the second pass below starts again at the first
      // byte.
      if (!PeekRpc(body, p)) return std::nullopt;
      RpcMsg m;
      m.sender = r.I32();
      // Jumps over target (1 byte), target actor (4) and view id (4), which are taken from the
      // peek, so the next read starts at the method name.
      r.Skip(1 + 4 + 4);
      m.target = p.target;
      m.targetActor = p.targetActor;
      m.viewId = p.viewId;
      m.method = r.Text(kMaxMethodNameLength);
      if (!ReadValues(r, &m.args)) return std::nullopt;
      return Done(r, std::move(m));
    }
    case MessageType::Instantiate: {
      InstantiateMsg m;
      m.owner = r.I32();
      m.viewId = r.I32();
      m.path = r.Text(kMaxResourcePathLength);
      m.position = r.Vec();
      m.rotation = r.Rot();
      if (m.path.empty() || m.viewId <= 0) return std::nullopt;
      return Done(r, std::move(m));
    }
    case MessageType::Destroy: {
      DestroyMsg m;
      m.sender = r.I32();
      m.viewId = r.I32();
      if (m.viewId <= 0) return std::nullopt;
      return Done(r, m);
    }
    case MessageType::State: {
      StateMsg m;
      m.sender = r.I32();
      m.viewId = r.I32();
      m.sequence = r.U16();
      // The view id must be positive before any values are collected, the same rule that PeekState
      // applies.
      if (m.viewId <= 0 || !ReadValues(r, &m.values)) return std::nullopt;
      return Done(r, std::move(m));
    }
    case MessageType::Welcome: {
      WelcomeMsg m;
      m.region = r.Text(kMaxIdentifierLength);
      return Done(r, std::move(m));
    }
    case MessageType::Refused: {
      std::uint8_t c = r.U8();
      // Range check before the cast, so a RefusedMsg built here holds only a cause below
      // kDisconnectCauseCount.
      if (c >= kDisconnectCauseCount) return std::nullopt;
      return Done(r, RefusedMsg{static_cast<DisconnectCause>(c)});
    }
    case MessageType::NoRoomFound:
      return Done(r, NoRoomFoundMsg{});
    case MessageType::Joined: {
      JoinedMsg m;
      m.roomId = r.I32();
      m.actor = r.I32();
      m.host = r.I32();
      m.open = r.Bool();
      m.maxPlayers = r.U8();
      std::uint8_t players = r.U8();
      // Tested before the loop so that the player count is within its limit when entries are read.
      if (!r.ok() || players > kMaxRoomPlayers || m.maxPlayers == 0 || m.maxPlayers > kMaxRoomPlayers)
        return std::nullopt;
      // Stopping on a failed read avoids adding empty players for the rest of a truncated list;
      // the check after the property count then rejects the message.
      for (std::uint8_t i = 0; i < players && r.ok(); ++i) {
        PlayerInfo p;
        p.actor = r.I32();
        p.name = r.Text(kMaxPlayerNameLength);
        m.players.push_back(std::move(p));
      }
      std::uint8_t props = r.U8();
      if (!r.ok() || props > kMaxRoomProperties) return std::nullopt;
      for (std::uint8_t i = 0; i < props && r.ok(); ++i) {
        RoomProperty p;
        p.key = r.Text(kMaxPropertyKeyLength);
        p.value = r.I32();
        m.properties.push_back(std::move(p));
      }
      return Done(r, std::move(m));
    }
    case MessageType::PlayerEntered: {
      PlayerEnteredMsg m;
      m.player.actor = r.I32();
      m.player.name = r.Text(kMaxPlayerNameLength);
      return Done(r, std::move(m));
    }
    case MessageType::PlayerLeft:
      // The argument is read before Done's body runs, so its end-of-body check already covers
      // these four bytes.
      return Done(r, PlayerLeftMsg{r.I32()});
    case MessageType::HostChanged:
      return Done(r, HostChangedMsg{r.I32()});
    case MessageType::PropertyChanged: {
      PropertyChangedMsg m;
      m.key = r.Text(kMaxPropertyKeyLength);
      m.value = r.I32();
      return Done(r, std::move(m));
    }
    case MessageType::RoomOpenChanged: {
      RoomOpenChangedMsg m;
      m.open = r.Bool();
      return Done(r, m);
    }
    case MessageType::PlayerNameChanged: {
      PlayerNameChangedMsg m;
      m.actor = r.I32();
      m.name = r.Text(kMaxPlayerNameLength);
      return Done(r, std::move(m));
    }
  }
  return std::nullopt;
}

// Validates an entire Rpc body, arguments included, without building a message. `out` is filled as
// it goes, so its contents count only when this returns true.
bool PeekRpc(std::span<const std::uint8_t> body, RpcPeek& out) {
  ByteReader r(body);
  r.I32();
  std::uint8_t target = r.U8();
  out.targetActor = r.I32();
  out.viewId = r.I32();
  out.method = r.Text(kMaxMethodNameLength);
  if (!r.ok() || !ValidTarget(target) || out.viewId <= 0 || out.method.empty()) return false;
  // Cast only after ValidTarget has accepted the number; on a false return before this line, the
  // target in `out` is left untouched.
  out.target = static_cast<RpcTarget>(target);
  return ReadValues(r, nullptr) && r.AtEnd();
}

bool PeekInstantiate(std::span<const std::uint8_t> body, InstantiatePeek& out) {
  ByteReader r(body);
  r.I32();
  out.viewId = r.I32();
  out.path = r.Text(kMaxResourcePathLength);
  // Position and rotation are not handed out, but reading them matters: it rejects non-finite
  // floats and moves the reader to the end for the AtEnd test.
  r.Vec();
  r.Rot();
  return r.ok() && r.AtEnd() && out.viewId > 0 && !out.path.empty();
}

// A valid body is exactly two 32-bit fields, 8 bytes, with a positive view id. `viewId` is written
// even when the result is false.
bool PeekDestroy(std::span<const std::uint8_t> body, std::int32_t& viewId) {
  ByteReader r(body);
  r.I32();
  viewId = r.I32();
  return r.ok() && r.AtEnd() && viewId > 0;
}

bool PeekState(std::span<const std::uint8_t> body, std::int32_t& viewId) {
  ByteReader r(body);
  r.I32();
  viewId = r.I32();
  // The sequence number is read only to reach the value list behind it.
  r.U16();
  return r.ok() && viewId > 0 && ReadValues(r, nullptr) && r.AtEnd();
}

// Overwrites the first four bytes, low byte first as ByteReader::I32 expects, so actor 258 becomes
// 02 01 00 00. It fits bodies that begin with a 32-bit sender or owner: Rpc, Instantiate, Destroy
// and State. Nothing here checks the size, so the caller must pass at least four bytes.
void StampSender(std::span<std::uint8_t> body, std::int32_t actor) {
  auto u = static_cast<std::uint32_t>(actor);
  body[0] = static_cast<std::uint8_t>(u);
  body[1] = static_cast<std::uint8_t>(u >> 8);
  body[2] = static_cast<std::uint8_t>(u >> 16);
  body[3] = static_cast<std::uint8_t>(u >> 24);
}

// Maps the variant index to its type through a table, which must list the types in the order of
// Message's alternatives.
MessageType TypeOf(const Message& m) {
  static constexpr MessageType kTypes[] = {
      MessageType::Hello,         MessageType::JoinRandom,    MessageType::CreateRoom,
      MessageType::LeaveRoom,     MessageType::SetRoomOpen,   MessageType::SetProperty,
      MessageType::SetName,       MessageType::Rpc,           MessageType::Instantiate,
      MessageType::Destroy,       MessageType::State,         MessageType::Welcome,
      MessageType::Refused,       MessageType::NoRoomFound,   MessageType::Joined,
      MessageType::PlayerEntered, MessageType::PlayerLeft,    MessageType::HostChanged,
      MessageType::PropertyChanged, MessageType::RoomOpenChanged, MessageType::PlayerNameChanged};
  // Catches an added or removed alternative, but not two swapped ones, since only the counts are
  // compared.
  static_assert(std::size(kTypes) == std::variant_size_v<Message>);
  return kTypes[m.index()];
}

const char* MessageTypeName(MessageType type) {
  switch (type) {
    case MessageType::Hello: return "Hello";
    case MessageType::JoinRandom: return "JoinRandom";
    case MessageType::CreateRoom: return "CreateRoom";
    case MessageType::LeaveRoom: return "LeaveRoom";
    case MessageType::SetRoomOpen: return "SetRoomOpen";
    case MessageType::SetProperty: return "SetProperty";
    case MessageType::SetName: return "SetName";
    case MessageType::Rpc: return "Rpc";
    case MessageType::Instantiate: return "Instantiate";
    case MessageType::Destroy: return "Destroy";
    case MessageType::State: return "State";
    case MessageType::Welcome: return "Welcome";
    case MessageType::Refused: return "Refused";
    case MessageType::NoRoomFound: return "NoRoomFound";
    case MessageType::Joined: return "Joined";
    case MessageType::PlayerEntered: return "PlayerEntered";
    case MessageType::PlayerLeft: return "PlayerLeft";
    case MessageType::HostChanged: return "HostChanged";
    case MessageType::PropertyChanged: return "PropertyChanged";
    case MessageType::RoomOpenChanged: return "RoomOpenChanged";
    case MessageType::PlayerNameChanged: return "PlayerNameChanged";
  }
  // Reached for a type byte from the wire that no enumerator matches, so logging a raw frame's
  // type still gets a string.
  return "unknown";
}

}  // namespace stackup::net
