#pragma once
// A line strip through a list of points (ropes, wires, tracers).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

class LineRenderer : public Behaviour<LineRenderer> {
 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;  // points are world positions, else the object's local ones
  bool loop = false;          // join the last point back to the first

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Resize the list; new points are at the origin. Negative counts as 0.
  void SetPositionCount(int n);
  // Set point i; an index outside the list is ignored with one log line.
  void SetPosition(int i, const Vec3& p);
  // Point i; the origin (and one log line) outside the list.
  Vec3 GetPosition(int i) const;
  // Replace the whole list.
  void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
  const std::vector<Vec3>& positions() const { return positions_; }
  // Width at fraction t (0 at the first point, 1 at the last).
  float WidthAt(float t) const;

 private:
  std::vector<Vec3> positions_;
  mutable bool warned_ = false;
};

}  // namespace stackup
