#pragma once
// A baked navigation mesh: tiles of convex walkable polygons. Made by NavBaker or loaded by
// NavMeshCache; move-only. Queries and agents use it through NavQuery, NavCrowd, NavWorld.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Vec3.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavStatus.h"

namespace stackup {

class NavMesh {
 public:
  NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  ~NavMesh();

  // False for a default-made mesh and after a failed bake or load.
  bool valid() const;
  // Settings the mesh was baked with.
  const NavBakeSettings& settings() const;
  // World-space box around the baked geometry.
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  // Hash of the geometry and settings it was baked from (to tell a stale cache).
  std::uint64_t sourceHash() const;
  int tileCount() const;
  int polygonCount() const;

  // Backend state, for engine/nav's own .cpp files only.
  struct Impl;
  Impl* impl() const { return impl_.get(); }
  explicit NavMesh(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// A mesh with the status that made it; `error` says what went wrong in words.
struct NavMeshResult {
  NavStatus status = NavStatus::NoMesh;
  std::string error;
  NavMesh mesh;
  bool ok() const { return status == NavStatus::Ok; }
};

}  // namespace stackup
