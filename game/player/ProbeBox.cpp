/*
 * Reads one box into a local copy and moves it to the caller only when the object finishes well,
 * so no half-read box gets out.
 */
#include "game/player/ProbeBox.h"

#include <utility>

#include "engine/core/ContentReader.h"

namespace stackup {

void ReadProbeBox(ContentObject& parent, std::string_view key, ProbeBox& out) {
  parent.Child(key, true, [&](ContentObject& o) {
    ProbeBox box;
    o.Req("center", box.center, Range<double>{-50.0, 50.0});
    o.Req("size", box.size, Range<double>{0.001, 100.0});
    o.Req("tag", box.tag);
    if (o.Finish()) out = std::move(box);
  });
}

}  // namespace stackup
