/*
 * Owns the Detour mesh through an Impl and answers questions about it; with no Impl, the getters
 * fall back to default settings or zeros.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>

#include "engine/nav/internal/NavMeshImpl.h"

namespace stackup {

NavMesh::Impl::~Impl() { dtFreeNavMesh(mesh); }

// The special members are defined here because unique_ptr needs a complete Impl to delete it.
NavMesh::NavMesh() = default;
NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

bool NavMesh::valid() const { return impl_ && impl_->mesh; }

const NavBakeSettings& NavMesh::settings() const {
  // Static, since the returned reference must outlive the call.
  static constexpr NavBakeSettings kDefaults{};
  return impl_ ? impl_->settings : kDefaults;
}

Vec3 NavMesh::boundsMin() const { return impl_ ? impl_->boundsMin : Vec3{}; }
Vec3 NavMesh::boundsMax() const { return impl_ ? impl_->boundsMax : Vec3{}; }
std::uint64_t NavMesh::sourceHash() const { return impl_ ? impl_->sourceHash : 0; }

int NavMesh::tileCount() const {
  if (!valid()) return 0;
  const dtNavMesh& m = *impl_->mesh;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    // getMaxTiles() counts slots rather than loaded tiles, and an empty slot has a null header.
    if (t && t->header) ++n;
  }
  return n;
}

int NavMesh::polygonCount() const {
  if (!valid()) return 0;
  const dtNavMesh& m = *impl_->mesh;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

}  // namespace stackup
