// The wire codec: every message survives a round trip, and every kind of damage is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/protocol/ByteWriter.h"
#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

// A refused message is reported as a non-fatal failure that names its type, and the caller still
// gets the buffer back.
std::vector<std::uint8_t> EncodeOne(const Message& m) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(Encode(m, out)) << MessageTypeName(TypeOf(m));
  return out;
}

// Reads just the first frame of the packet. The result is empty both when the frame header is
// broken and when Decode refuses the body.
std::optional<Message> DecodeOne(const std::vector<std::uint8_t>& packet) {
  FrameReader r(packet);
  RawFrame f;
  if (!r.Next(f)) return std::nullopt;
  return Decode(f.type, f.body);
}

TEST(NetCodec, EveryMessageRoundTrips) {
  JoinedMsg joined;
  joined.roomId = 9;
  joined.actor = 2;
  joined.host = 1;
  joined.open = false;
  joined.maxPlayers = 4;
  joined.players = {{1, "Ann"}, {2, "Bob"}};
  joined.properties = {{"roomIndex", 3}, {"night", 1}};
  const Message all[] = {
      HelloMsg{kProtocolVersion, "app", "1.123456", "Ann"},
      JoinRandomMsg{},
      CreateRoomMsg{4},
      LeaveRoomMsg{},
      SetRoomOpenMsg{false},
      SetPropertyMsg{"roomIndex", -5},
      SetNameMsg{"Bob"},
      RpcMsg{3, RpcTarget::ToPlayer, 2, 100001, "HitRPC",
             {std::int32_t{-1}, 2.5f, true, std::uint8_t{7}, std::string("text"), WireVec3{1, 2, 3},
              WireQuat{0, 0.5f, 0, 0.5f}}},
      InstantiateMsg{2, 200001, "Gadgets/BreachChargePrefab", {1, 2, 3}, {0, 1, 0, 0}},
      DestroyMsg{2, 200001},
      StateMsg{2, 200001, 65535, {WireVec3{1, 2, 3}, WireQuat{}}},
      WelcomeMsg{"EU"},
      RefusedMsg{DisconnectCause::MaxUsersReached},
      NoRoomFoundMsg{},
      joined,
      PlayerEnteredMsg{{3, "Cy"}},
      PlayerLeftMsg{3},
      HostChangedMsg{2},
      PropertyChangedMsg{"night", 0},
      RoomOpenChangedMsg{true},
      PlayerNameChangedMsg{1, "Annie"},
  };
  // Ties the sample count to the number of alternatives in Message, so adding a message type stops
  // this test from compiling until a sample is added. Only the counts are compared, so keep one
  // sample per type.
  static_assert(std::size(all) == std::variant_size_v<Message>);
  for (const Message& m : all) {
    SCOPED_TRACE(MessageTypeName(TypeOf(m)));
    const auto packet = EncodeOne(m);
    const auto back = DecodeOne(packet);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->index(), m.index());
    // Encoding the decoded message gives the same bytes: nothing was lost or altered.
    EXPECT_EQ(EncodeOne(*back), packet);
  }
}

// Encode appends to its output, so three calls on one vector build a single packet with three
// frames, which the reader must return as actors 0, 1 and 2.
TEST(NetCodec, APacketHoldsManyFramesInOrder) {
  std::vector<std::uint8_t> packet;
  for (int i = 0; i < 3; ++i) Encode(PlayerLeftMsg{i}, packet);
  FrameReader r(packet);
  RawFrame f;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(r.Next(f));
    auto m = Decode(f.type, f.body);
    ASSERT_TRUE(m);
    EXPECT_EQ(std::get<PlayerLeftMsg>(*m).actor, i);
  }
  // Next returns false at a clean end as well as on damage; malformed() is what tells the two
  // apart.
  EXPECT_FALSE(r.Next(f));
  EXPECT_FALSE(r.malformed());
}

// Each sample breaks one rule: a text, path or argument list one over its maximum, an empty method
// name, or a NaN float.
TEST(NetCodec, EncodingRefusesWhatBreaksALimit) {
  std::vector<std::uint8_t> out;
  const Message bad[] = {
      HelloMsg{kProtocolVersion, std::string(kMaxIdentifierLength + 1, 'a'), "1", "n"},
      SetNameMsg{std::string(kMaxPlayerNameLength + 1, 'n')},
      RpcMsg{0, RpcTarget::ToAll, 0, 1, "", {}},
      RpcMsg{0, RpcTarget::ToAll, 0, 1, "M", WireValues(kMaxArgs + 1, std::int32_t{0})},
      RpcMsg{0, RpcTarget::ToAll, 0, 1, "M", {std::string(kMaxTextArgLength + 1, 'x')}},
      RpcMsg{0, RpcTarget::ToAll, 0, 1, "M", {std::numeric_limits<float>::quiet_NaN()}},
      InstantiateMsg{0, 1, std::string(kMaxResourcePathLength + 1, 'p'), {}, {}},
  };
  // All samples share one output buffer, so bytes left behind by any refused message would also
  // fail the checks after it.
  for (const Message& m : bad) {
    EXPECT_FALSE(Encode(m, out)) << MessageTypeName(TypeOf(m));
    EXPECT_TRUE(out.empty());  // nothing half-written
  }
}

// Hand-made damaged frames: each must be refused, never read as something else.
struct Damage {
  const char* name;
  MessageType type;
  // The body alone, without a frame header, because it is handed straight to Decode.
  std::vector<std::uint8_t> body;
};

// Writes the fields in RpcMsg order, with args copied in raw as the argument section: a count,
// then a tag and a value for each argument. Passing {1, 0, 5, 0, 0, 0} gives one argument with tag
// 0 and value 5, while {3, 0, 1, 0, 0, 0} promises three and holds one.
std::vector<std::uint8_t> RpcBody(std::uint8_t target, std::int32_t view, std::vector<std::uint8_t> args) {
  std::vector<std::uint8_t> b;
  ByteWriter w(b);
  w.I32(0);
  w.U8(target);
  w.I32(0);
  w.I32(view);
  w.Text("M");
  w.Bytes(args);
  return b;
}

TEST(NetCodec, DamagedBodiesAreRefused) {
  // Encode refuses a NaN, so only bytes written by hand can bring one to the decoder.
  const std::uint8_t nanBytes[] = {0x00, 0x00, 0xc0, 0x7f};
  // Sizes and ranges are tested just past their edge where possible: CreateRoom with 4 passes the
  // round trip above, while 0 and 5 are refused here. The truncated hello declares a text of 10
  // bytes and supplies one.
  const Damage cases[] = {
      {"empty hello", MessageType::Hello, {}},
      {"truncated hello text", MessageType::Hello, {1, 0, 10, 0, 'a'}},
      {"trailing bytes", MessageType::JoinRandom, {0}},
      {"room of five", MessageType::CreateRoom, {5}},
      {"room of none", MessageType::CreateRoom, {0}},
      {"bool of 2", MessageType::SetRoomOpen, {2}},
      {"empty property key", MessageType::SetProperty, {0, 0, 1, 0, 0, 0}},
      {"unknown call target", MessageType::Rpc, RpcBody(9, 1, {0})},
      {"view 0", MessageType::Rpc, RpcBody(0, 0, {0})},
      {"negative view", MessageType::Rpc, RpcBody(0, -4, {0})},
      {"unknown argument tag", MessageType::Rpc, RpcBody(0, 1, {1, 9, 0, 0, 0, 0})},
      {"argument count past the end", MessageType::Rpc, RpcBody(0, 1, {3, 0, 1, 0, 0, 0})},
      {"too many arguments", MessageType::Rpc, RpcBody(0, 1, {17})},
      {"NaN float argument", MessageType::Rpc, RpcBody(0, 1, {1, 1, nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3]})},
      {"text argument over its limit", MessageType::Rpc, RpcBody(0, 1, {1, 4, 0x01, 0x04})},
      {"bad cause", MessageType::Refused, {200}},
      {"joined with five players", MessageType::Joined, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5}},
      {"unknown type", static_cast<MessageType>(99), {}},
  };
  for (const Damage& d : cases) EXPECT_FALSE(Decode(d.type, d.body).has_value()) << d.name;
  // The relay's in-place checks agree with the decoder.
  RpcPeek peek;
  EXPECT_FALSE(PeekRpc(RpcBody(0, 1, {1, 9, 0, 0, 0, 0}), peek));
  // The control case: an intact body from the same helper passes PeekRpc, so the refusal just
  // above comes from the unknown tag and not from the helper's layout.
  const auto good = RpcBody(0, 1, {1, 0, 5, 0, 0, 0});
  EXPECT_TRUE(PeekRpc(good, peek));
  EXPECT_EQ(peek.method, "M");
}

TEST(NetCodec, BrokenFrameHeadersStopTheReader) {
  // A header is a type byte and a two-byte length, low byte first. In {8, 10, 0, 1, 2} the length
  // is 10 but two body bytes follow.
  const std::vector<std::vector<std::uint8_t>> packets = {
      {8},                 // header cut short
      {8, 10, 0, 1, 2},    // body shorter than its length
      {8, 0xff, 0xff},     // length over the body limit
  };
  for (const auto& p : packets) {
    // Each packet needs its own reader, so that malformed() reflects that packet alone.
    FrameReader r(p);
    RawFrame f;
    EXPECT_FALSE(r.Next(f));
    EXPECT_TRUE(r.malformed());
  }
}

}  // namespace
}  // namespace stackup::net
