/*
 * Compares two points by their distance to a third; the three sorters read their target's current
 * position afresh on every comparison, so the target must outlive the sorter and stay still during
 * a sort.
 */
#include "game/shared/DistanceComparers.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace stackup {

namespace {
// A point that is not a number sorts last, so the ordering stays consistent for std::sort.
float Nearness(const Vec3& p, const Vec3& to) {
  const float d = Distance(p, to);
  return std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
}
}  // namespace

int CompareNearness(const Vec3& to, const Vec3& a, const Vec3& b) {
  const float da = Nearness(a, to);
  const float db = Nearness(b, to);
  // With distances 2 and 5 this gives -1, swapped 1; two infinite distances compare equal and give
  // 0.
  return da < db ? -1 : (db < da ? 1 : 0);
}

int ColliderSorter::Compare(const Collider& a, const Collider& b) const {
  return CompareNearness(target->position(), a.transform().position(), b.transform().position());
}

int RaycastSorter::Compare(const RaycastHit& a, const RaycastHit& b) const {
  return CompareNearness(target->position(), a.point, b.point);
}

int Vector3Sorter::Compare(const Vec3& a, const Vec3& b) const {
  return CompareNearness(target->position(), a, b);
}

}  // namespace stackup
