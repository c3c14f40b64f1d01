#pragma once
// NavMesh's backend state. Included only by engine/nav .cpp files; game code never sees it.
#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavMesh.h"

class dtNavMesh;

namespace stackup {

struct NavMesh::Impl {
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();

  dtNavMesh* mesh = nullptr;  // owned
  NavBakeSettings settings;
  Vec3 boundsMin;
  Vec3 boundsMax;
  std::uint64_t sourceHash = 0;
};

}  // namespace stackup
