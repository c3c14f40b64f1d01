#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vec3.h"

namespace stackup {

class ContentObject;

// A trigger box of a detection volume: centre and size in the local frame of the object
// it hangs from, and the tag of the objects it collects.
struct ProbeBox {
  Vec3 center;
  Vec3 size{1, 1, 1};
  std::string tag;
  bool operator==(const ProbeBox&) const = default;
};

// Reads the member `key` of `parent`, {"center": [x, y, z], "size": [x, y, z], "tag": "..."}:
// the centre within 50 m of the object, every side 0.001 to 100 m. `out` changes only when
// the whole box reads.
void ReadProbeBox(ContentObject& parent, std::string_view key, ProbeBox& out);

}  // namespace stackup
