#pragma once
// Baked meshes saved as bytes and read back, so a map need not be baked at every start.
//
// Layout (little-endian): "SNAV" magic, u32 format version, u64 source hash, the bake
// settings (less the thread count), the mesh bounds, the tile grid (origin, tile size,
// limits), u32 tile count, then per tile a u32 byte count and the Detour tile bytes padded
// to 4; last, a u64 FNV-1a checksum of every byte before it. Reading checks the checksum
// and every index inside every tile before Detour sees it, so bad bytes give an error,
// never a crash.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace stackup {

class NavMeshCache {
 public:
  // Bytes of a valid mesh; empty for an invalid one.
  static std::vector<std::uint8_t> Save(const NavMesh& mesh);
  // A mesh from saved bytes: CorruptData for damaged or inconsistent bytes,
  // UnsupportedVersion for another format version.
  static NavMeshResult Load(std::span<const std::uint8_t> bytes);
};

}  // namespace stackup
