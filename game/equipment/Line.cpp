/*
 * Sets both ends of a two-point line once, in Start, so later movement of either object does not
 * update it; without a renderer or far end, nothing is set.
 */
#include "game/equipment/Line.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"

namespace stackup {

void Line::Start() {
  LineRenderer* line = linerend1.get();
  GameObject* end = linerend2.get();
  if (!line || !end) return;
  line->SetPositionCount(2);
  line->SetPosition(0, transform().position());
  line->SetPosition(1, end->transform().position());
}

}  // namespace stackup
