#pragma once
// Encoding and decoding of protocol messages. A packet is a run of frames, each
// [type u8][body length u16][body]; all integers little-endian. Decoding never trusts
// the input: every length, count, tag and text size is checked against the limits.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net/protocol/Messages.h"

namespace stackup::net {

inline constexpr std::size_t kFrameHeaderSize = 3;

// One frame of a packet; `body` and `frame` point into the packet.
struct RawFrame {
  MessageType type{};
  std::span<const std::uint8_t> body;
  std::span<const std::uint8_t> frame;  // header and body, for relaying unchanged
};

// Walks the frames of a packet. Next() is false at the end or at a broken frame header;
// malformed() then says which.
class FrameReader {
 public:
  explicit FrameReader(std::span<const std::uint8_t> packet) : packet_(packet) {}
  bool Next(RawFrame& out);
  bool malformed() const { return malformed_; }

 private:
  std::span<const std::uint8_t> packet_;
  std::size_t pos_ = 0;
  bool malformed_ = false;
};

// Append one frame holding `m` to `out`. False (nothing appended) if a field breaks a limit.
bool Encode(const Message& m, std::vector<std::uint8_t>& out);

// Decode a frame body of the given type; nullopt if malformed or of an unknown type.
std::optional<Message> Decode(MessageType type, std::span<const std::uint8_t> body);

// Validate and read the leading fields of relayed messages without copying; the server's
// relay path uses these so it never allocates per message. The arguments are checked too.
struct RpcPeek {
  RpcTarget target{};
  std::int32_t targetActor = 0;
  std::int32_t viewId = 0;
  std::string_view method;
};
bool PeekRpc(std::span<const std::uint8_t> body, RpcPeek& out);
struct InstantiatePeek {
  std::int32_t viewId = 0;
  std::string_view path;
};
bool PeekInstantiate(std::span<const std::uint8_t> body, InstantiatePeek& out);
bool PeekDestroy(std::span<const std::uint8_t> body, std::int32_t& viewId);
bool PeekState(std::span<const std::uint8_t> body, std::int32_t& viewId);

// Overwrite the stamped sender or owner (the first field of Rpc, Instantiate, Destroy, State).
void StampSender(std::span<std::uint8_t> body, std::int32_t actor);

const char* MessageTypeName(MessageType type);

}  // namespace stackup::net
