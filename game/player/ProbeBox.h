#pragma once
#include <string>

#include "engine/math/Vec3.h"

namespace stackup {

// A trigger box of a detection volume: centre and size in the local frame of the object
// it hangs from, and the tag of the objects it collects.
struct ProbeBox {
  Vec3 center;
  Vec3 size{1, 1, 1};
  std::string tag;
  bool operator==(const ProbeBox&) const = default;
};

}  // namespace stackup
