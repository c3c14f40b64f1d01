#pragma once
// 64-bit FNV-1a, for the cache checksum and the bake source hash.
#include <cstddef>
#include <cstdint>

namespace stackup::navdetail {

inline constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;

inline std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = kFnvOffset) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace stackup::navdetail
