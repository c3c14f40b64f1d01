#pragma once
// Bounds-checked little-endian reads from a byte span. A read past the end sets the
// failed flag and returns zero values; callers check ok() once after a group of reads.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "net/protocol/WireValue.h"

namespace stackup::net {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ == data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::size_t position() const { return pos_; }
  void Fail() { ok_ = false; }

  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
  }
  // Only 0 and 1 are booleans; anything else is malformed.
  bool Bool() {
    std::uint8_t v = U8();
    if (v > 1) ok_ = false;
    return v == 1;
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                      (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                      (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // Non-finite floats are refused: no NaN position ever reaches a transform.
  float F32() {
    std::uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    if (!std::isfinite(f)) {
      ok_ = false;
      return 0;
    }
    return f;
  }
  // Text no longer than maxLength bytes; the view points into the packet.
  std::string_view Text(std::size_t maxLength) {
    std::uint16_t n = U16();
    if (n > maxLength) {
      ok_ = false;
      return {};
    }
    if (!Need(n)) return {};
    std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  WireVec3 Vec() {
    WireVec3 v;
    v.x = F32(), v.y = F32(), v.z = F32();
    return v;
  }
  WireQuat Rot() {
    WireQuat q;
    q.x = F32(), q.y = F32(), q.z = F32(), q.w = F32();
    return q;
  }
  void Skip(std::size_t n) {
    if (Need(n)) pos_ += n;
  }

 private:
  bool Need(std::size_t n) {
    if (!ok_ || data_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace stackup::net
