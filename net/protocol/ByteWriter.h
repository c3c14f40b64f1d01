#pragma once
// Appends little-endian fields to a caller-owned byte buffer (kept between uses, so a
// steady stream of messages allocates nothing once the buffer has grown).
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "net/protocol/WireValue.h"

namespace stackup::net {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void Bool(bool v) { out_.push_back(v ? 1 : 0); }
  void U16(std::uint16_t v) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Bytes(b);
  }
  void U32(std::uint32_t v) {
    std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Bytes(b);
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  // Text as a 16-bit length and the bytes; the caller keeps it within the field's limit.
  void Text(std::string_view s) {
    U16(static_cast<std::uint16_t>(s.size()));
    Bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  }
  void Vec(const WireVec3& v) { F32(v.x), F32(v.y), F32(v.z); }
  void Rot(const WireQuat& q) { F32(q.x), F32(q.y), F32(q.z), F32(q.w); }
  void Bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

  std::size_t size() const { return out_.size(); }
  // Overwrite a 16-bit field written earlier at `at` (message lengths).
  void PatchU16(std::size_t at, std::uint16_t v) {
    out_[at] = static_cast<std::uint8_t>(v);
    out_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace stackup::net
