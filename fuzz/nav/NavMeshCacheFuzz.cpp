// Arbitrary bytes as a saved navigation mesh. The checksum is recomputed over the input first,
// so the fuzzer reaches the checks inside every tile instead of stopping at the trailer:
// Detour must never see a bad tile, and a mesh that loads must save to bytes that load again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "engine/nav/NavMeshCache.h"

namespace {

// The cache's trailer: FNV-1a 64 of every byte before it.
void Reseal(std::vector<std::uint8_t>& b) {
  if (b.size() < 8) return;
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i + 8 < b.size(); ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  std::memcpy(b.data() + b.size() - 8, &h, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  Reseal(bytes);
  stackup::NavMeshResult loaded = stackup::NavMeshCache::Load(bytes);
  if (!loaded.ok()) return 0;
  const std::vector<std::uint8_t> saved = stackup::NavMeshCache::Save(loaded.mesh);
  if (saved.empty() || !stackup::NavMeshCache::Load(saved).ok()) std::abort();
  return 0;
}
