/*
 * Stores a line's points and gives its width along the way, refusing indexes outside the list.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace stackup {

// Shrinking drops points from the end; those kept hold their values.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<std::size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) {
    positions_[static_cast<std::size_t>(i)] = p;
    return;
  }
  // warned_ is shared with GetPosition, so a component logs one bad index in total, whichever
  // method met it first.
  if (!warned_) {
    warned_ = true;
    world().log().Warn("LineRenderer on '" + gameObject().name() + "': point " + std::to_string(i) +
                       " is outside its " + std::to_string(positionCount()) + " points");
  }
}

Vec3 LineRenderer::GetPosition(int i) const {
  if (i >= 0 && i < positionCount()) return positions_[static_cast<std::size_t>(i)];
  if (!warned_) {
    warned_ = true;
    world().log().Warn("LineRenderer on '" + gameObject().name() + "': point " + std::to_string(i) +
                       " is outside its " + std::to_string(positionCount()) + " points");
  }
  return {};
}

// Widths 0.2 and 0.4 give 0.3 at t = 0.5.
float LineRenderer::WidthAt(float t) const { return mathf::Lerp(startWidth, endWidth, t); }

}  // namespace stackup
