// The exact queries of PhysicsWorld. Two flat box trees (still scenery, moving colliders) give
// the candidates; our shape tests decide hits in double precision. Bullet's own broadphase is
// not searched: its nodes are scattered in memory and the search missed the cache so often
// that an overlap of radius 3 on a 2,000-box map took 3.4-4.4 us.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RayProbe.h"

namespace stackup {

namespace {

using geom::DVec3;
using Impl = PhysicsWorld::Impl;

// Rays are not searched beyond this (a whole map is far smaller).
constexpr double kMaxQueryDistance = 1e6;
// How far a ray probe's later rays may stray from its line (a tracer's position gathers
// rounding as it steps); far above that rounding, far below any collider's size.
constexpr double kProbeSlack = 5e-3;

bool Finite(float f) { return std::isfinite(f); }

// Whether a tree must be built again before the next search.
inline bool TreesStale(const Impl& m) {
  return m.stillDirty || m.movingDirty || m.world.layerChanges() != m.layerChangesSeen ||
         m.stillDead * 4 > m.stillTree.size();
}
// Colliders enabled since the last step synced and the trees current, before a query. Most
// queries find nothing to do, and a tracer asks every frame: the checks stay inline.
inline void Ready(Impl& m) {
  if (!m.fresh.empty()) m.SyncFresh();
  if (TreesStale(m)) m.EnsureTrees();
}

// One log line per bad call, naming the query and what was wrong with it.
bool Reject(Impl& m, const char* query, const std::string& why) {
  m.world.log().Warn(std::string("Physics.") + query + ": " + why + "; no hit");
  return false;
}

bool CheckRay(Impl& m, const char* q, const Vec3& origin, const Vec3& dir, float dist, DVec3& unit) {
  if (!origin.IsFinite()) return Reject(m, q, "origin is not finite");
  if (!dir.IsFinite()) return Reject(m, q, "direction is not finite");
  const DVec3 d(dir);
  const double len = d.Length();
  if (!(len > 1e-12)) return Reject(m, q, "direction is zero");
  if (!Finite(dist)) return Reject(m, q, "distance is not finite");
  if (dist < 0) return Reject(m, q, "distance is negative");
  unit = d / len;
  return true;
}

bool CheckRadius(Impl& m, const char* q, float r) {
  if (!Finite(r)) return Reject(m, q, "radius is not finite");
  if (r < 0) return Reject(m, q, "radius is negative");
  return true;
}

bool CheckBoxInput(Impl& m, const char* q, const Vec3& centre, const Vec3& he, const Quat& rot) {
  if (!centre.IsFinite()) return Reject(m, q, "centre is not finite");
  if (!he.IsFinite()) return Reject(m, q, "half extents are not finite");
  if (he.x < 0 || he.y < 0 || he.z < 0) return Reject(m, q, "half extents are negative");
  if (!rot.IsFinite() || rot.Dot(rot) < 1e-12f) return Reject(m, q, "rotation is not a rotation");
  return true;
}

// Whether the collider record, on `layer`, takes part in a query with this mask and trigger
// rule. The searches through the trees pass the layer the record keeps (the trees are current
// when they run); a question about one collider passes its object's.
bool Eligible(const Impl::ColliderRec& r, int layer, std::uint32_t mask, QueryTriggers triggers) {
  if (!r.live) return false;
  if (r.trigger && triggers == QueryTriggers::Ignore) return false;
  return (mask >> layer) & 1u;
}

// Whether the segment may touch the box: the exact span test with multiplications by the
// direction's inverse in place of divisions, the box grown by `grow` to cover their last-bit
// differences. A first look before the exact shape test, which decides.
bool RayMayTouchBox(const DVec3& o, const DVec3& d, const DVec3& inv, double grow, double limit, const DVec3& mn,
                    const DVec3& mx) {
  double t0 = 0, t1 = limit;
  for (int a = 0; a < 3; ++a) {
    const double lo = mn[a] - grow, hi = mx[a] + grow;
    if (d[a] == 0) {
      if (o[a] < lo || o[a] > hi) return false;
      continue;
    }
    double ta = (lo - o[a]) * inv[a], tb = (hi - o[a]) * inv[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

bool BoxesTouch(const DVec3& a0, const DVec3& a1, const DVec3& b0, const DVec3& b1) {
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

RaycastHit ToHit(const Impl& m, int c, const geom::ShapeHit& h) {
  RaycastHit hit;
  hit.point = h.point.ToVec3();
  hit.normal = h.normal.ToVec3();
  hit.distance = static_cast<float>(h.t);
  const auto& r = m.colliders[static_cast<std::size_t>(c)];
  hit.collider = r.collider;
  hit.rigidbody = r.body >= 0 ? m.bodies[static_cast<std::size_t>(r.body)].rb : nullptr;
  return hit;
}

// Casts a ray (radius 0) or a sphere through the candidates; keeps the nearest hit or all.
class Cast {
 public:
  Cast(const Impl& m, DVec3 o, DVec3 d, double radius, std::uint32_t mask, QueryTriggers triggers, bool all)
      : Cast(m, o, d, Inverse(d), radius, mask, triggers, all) {}
  // With the direction's inverse already worked out (a ray probe keeps its line's).
  Cast(const Impl& m, DVec3 o, DVec3 d, DVec3 inv, double radius, std::uint32_t mask, QueryTriggers triggers, bool all)
      : m_(m), o_(o), d_(d), inv_(inv), radius_(radius), mask_(mask), triggers_(triggers), all_(all) {}
  static DVec3 Inverse(const DVec3& d) {
    DVec3 inv;
    for (int a = 0; a < 3; ++a) inv[a] = d[a] != 0 ? 1 / d[a] : 0;
    return inv;
  }
  // The longest the search will go: sets the first look's margin, far above the last-bit
  // difference of a product and a quotient over that length anywhere on a map.
  void Reach(double limit) {
    grow_ = radius_ + 1e-9 * (std::max({std::abs(o_.x), std::abs(o_.y), std::abs(o_.z)}) + limit + 1.0);
  }

  struct Found {
    int collider;
    std::uint64_t order;
    geom::ShapeHit hit;
  };
  std::vector<Found> found;  // every hit, when all of them are wanted
  Found nearest{};           // otherwise the nearest (ties: creation order)
  int best = -1;

  // Both trees, what moves first: it is the smaller tree, and what a shot meets first is
  // often something that moves (a hostile, a door, a prop), whose hit then bounds the walk
  // through the scenery. The nearest hit wins whichever tree it came from.
  void Run(double limit) {
    Reach(limit);
    RunStill(RunMoving(limit));
  }
  double RunStill(double limit) {
    return m_.stillTree.RayVisit(
        o_, d_, radius_, limit, [&](std::uint32_t c, double l) { return Test(c, true, l); }, mask_);
  }
  double RunMoving(double limit) {
    return m_.movingTree.RayVisit(
        o_, d_, radius_, limit, [&](std::uint32_t c, double l) { return Test(c, false, l); }, mask_);
  }

  double Test(std::uint32_t c, bool still, double limit) {
    const auto& r = m_.colliders[c];
    if (r.still != still || !RayMayTouchBox(o_, d_, inv_, grow_, limit + grow_, r.mn, r.mx) ||
        !Eligible(r, r.layer, mask_, triggers_))
      return limit;
    geom::ShapeHit h;
    const bool ok = radius_ > 0 ? r.shape.exact.SphereCast(o_, d_, radius_, limit, h) : r.shape.exact.Raycast(o_, d_, limit, h);
    if (!ok) return limit;
    if (all_) {
      found.push_back({static_cast<int>(c), r.order, h});
      return limit;
    }
    if (best < 0 || h.t < nearest.hit.t || (h.t == nearest.hit.t && r.order < nearest.order)) {
      nearest = {static_cast<int>(c), r.order, h};
      best = static_cast<int>(c);
    }
    return h.t;
  }

 private:
  const Impl& m_;
  DVec3 o_, d_, inv_;
  double radius_, grow_ = 0;
  std::uint32_t mask_;
  QueryTriggers triggers_;
  bool all_;
};

std::vector<Collider*> InCreationOrder(const Impl& m, std::vector<int> found) {
  std::sort(found.begin(), found.end(), [&](int a, int b) {
    return m.colliders[static_cast<std::size_t>(a)].order < m.colliders[static_cast<std::size_t>(b)].order;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (int c : found) out.push_back(m.colliders[static_cast<std::size_t>(c)].collider);
  return out;
}

std::vector<RaycastHit> Sorted(const Impl& m, std::vector<Cast::Found> found) {
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.hit.t != b.hit.t ? a.hit.t < b.hit.t : a.order < b.order;
  });
  std::vector<RaycastHit> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(ToHit(m, f.collider, f.hit));
  return out;
}

// Colliders in [mn, mx] that pass `test`, or only the first when `first`.
template <class Test>
std::vector<int> Overlap(Impl& m, const DVec3& mn, const DVec3& mx, std::uint32_t mask, QueryTriggers triggers,
                         bool first, Test test) {
  Ready(m);
  std::vector<int> found;
  found.reserve(8);  // one allocation for the few an overlap usually finds
  auto visit = [&](std::uint32_t c, bool still) {
    const auto& r = m.colliders[c];
    if (r.still != still || !BoxesTouch(mn, mx, r.mn, r.mx) || !Eligible(r, r.layer, mask, triggers) || !test(r.shape.exact))
      return false;
    found.push_back(static_cast<int>(c));
    return first;
  };
  if (!m.stillTree.BoxVisit(mn, mx, [&](std::uint32_t c) { return visit(c, true); }, mask))
    m.movingTree.BoxVisit(mn, mx, [&](std::uint32_t c) { return visit(c, false); }, mask);
  return found;
}

DVec3 BoxExtent(const geom::DMat3& rot, const DVec3& he) {
  DVec3 e;
  for (int i = 0; i < 3; ++i) e[i] = std::abs(rot.c[0][i]) * he.x + std::abs(rot.c[1][i]) * he.y + std::abs(rot.c[2][i]) * he.z;
  return e;
}

}  // namespace

// A probe's line gathered afresh from `o`: everything within twice the slack of the line (a
// ray within the slack of it touches nothing else), by where the line enters it. Kept out of
// the step along the line, which runs every frame and stays small.
struct RayProbeGather {
  [[gnu::noinline]] static void Run(Impl& m, RayProbe& probe, const PhysicsWorld* owner, const DVec3& o, const DVec3& d,
                                     const Vec3& direction, double limit, std::uint32_t layerMask) {
    probe.owner_ = owner;
    probe.revision_ = m.stillRevision;
    probe.layers_ = layerMask;
    probe.origin_ = o;
    probe.unit_ = d;
    probe.inverse_ = Cast::Inverse(d);
    probe.directionX_ = direction.x;
    probe.directionY_ = direction.y;
    probe.directionZ_ = direction.z;
    probe.length_ = std::max(limit, std::min<double>(probe.reach_, kMaxQueryDistance));
    ++probe.gathers_;
    probe.skip_ = 0;
    probe.skipAlong_ = 0;
    Along(m, probe, m.stillTree, true, probe.candidates_);
    Moving(m, probe);
  }
  // A step along the probe's line with nothing to test: the same direction to the bit, still
  // on the line, nothing changed that it gathered, and no gathered collider near its stretch.
  // Most of a tracer's steps are such; they are answered here, in a few cache lines, and the
  // rest go the whole way.
  static bool Quiet(const Impl& m, RayProbe& probe, const PhysicsWorld* owner, const Vec3& origin,
                    const Vec3& direction, float maxDistance, std::uint32_t layerMask) {
    if (probe.owner_ != owner || probe.directionX_ != direction.x || probe.directionY_ != direction.y ||
        probe.directionZ_ != direction.z || probe.layers_ != layerMask || !origin.IsFinite() || !(maxDistance >= 0) ||
        !Finite(maxDistance))
      return false;
    if (!m.fresh.empty() || TreesStale(m) || probe.revision_ != m.stillRevision ||
        probe.movingChecked_ != m.movingBuilds)
      return false;
    const DVec3 rel = DVec3(origin) - probe.origin_;
    const double along = Dot(rel, probe.unit_), limit = std::min<double>(maxDistance, kMaxQueryDistance);
    if (!(along >= 0 && along + limit <= probe.length_ &&
          (rel - probe.unit_ * along).SqrLength() <= kProbeSlack * kProbeSlack))
      return false;
    if (along < probe.skipAlong_) return false;
    std::size_t skip = probe.skip_;
    while (skip < probe.candidates_.size() && probe.candidates_[skip].leave < along - kProbeSlack) ++skip;
    auto near = [&](const std::vector<RayProbe::Candidate>& candidates, std::size_t first) {
      for (std::size_t i = first; i < candidates.size(); ++i) {
        if (candidates[i].enter > along + limit + kProbeSlack) return false;
        if (candidates[i].leave >= along - kProbeSlack) return true;
      }
      return false;
    };
    if (near(probe.candidates_, skip) || near(probe.moving_, 0)) return false;
    probe.skip_ = skip;
    probe.skipAlong_ = along;
    return true;
  }

  // What moves, along the line already gathered.
  [[gnu::noinline]] static void Moving(Impl& m, RayProbe& probe) {
    probe.movingBuild_ = probe.movingChecked_ = m.movingBuilds;
    ++probe.movingGathers_;
    Along(m, probe, m.movingTree, false, probe.moving_);
  }

 private:
  static void Along(Impl& m, const RayProbe& probe, const geom::AabbTree& tree, bool still,
                    std::vector<RayProbe::Candidate>& out) {
    const DVec3& o = probe.origin_;
    const DVec3& d = probe.unit_;
    const double grow = 2 * kProbeSlack, reach = probe.length_ + grow;
    out.clear();
    tree.RayVisit(
        o, d, grow, reach,
        [&](std::uint32_t c, double l) {
          const auto& r = m.colliders[c];
          double enter, leave;
          if (r.still == still && geom::SegmentSpan(o, d, grow, reach, r.mn, r.mx, enter, leave))
            out.push_back({c, enter, leave});
          return l;
        },
        probe.layers_);
    std::sort(out.begin(), out.end(),
              [](const RayProbe::Candidate& a, const RayProbe::Candidate& b) { return a.enter < b.enter; });
  }
};

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  DVec3 d;
  if (!CheckRay(m, "Raycast", origin, direction, maxDistance, d)) return std::nullopt;
  Ready(m);
  Cast v(m, DVec3(origin), d, 0, layerMask, triggers, false);
  v.Run(std::min<double>(maxDistance, kMaxQueryDistance));
  if (v.best < 0) return std::nullopt;
  return ToHit(m, v.best, v.nearest.hit);
}

std::optional<RaycastHit> PhysicsWorld::RaycastAlong(RayProbe& probe, const Vec3& origin, const Vec3& direction,
                                                     float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  if (RayProbeGather::Quiet(*impl_, probe, this, origin, direction, maxDistance, layerMask)) return std::nullopt;
  return RaycastAlongFully(probe, origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::RaycastAlongFully(RayProbe& probe, const Vec3& origin, const Vec3& direction,
                                                          float maxDistance, std::uint32_t layerMask,
                                                          QueryTriggers triggers) {
  Impl& m = *impl_;
  // The same direction, to the bit, as the probe's line: it was checked and made a unit when
  // the line was gathered, so a step along it only checks what changes from step to step.
  const bool sameDirection = probe.owner_ == this && probe.directionX_ == direction.x &&
                             probe.directionY_ == direction.y && probe.directionZ_ == direction.z;
  DVec3 d;
  if (sameDirection && origin.IsFinite() && Finite(maxDistance) && maxDistance >= 0)
    d = probe.unit_;
  else if (!CheckRay(m, "RaycastAlong", origin, direction, maxDistance, d))
    return std::nullopt;
  Ready(m);
  const DVec3 o(origin);
  const double limit = std::min<double>(maxDistance, kMaxQueryDistance);

  // Where this ray starts along the probe's line; off the line (or past what was gathered),
  // or with the still scenery changed since, the probe gathers again from here.
  double along = 0;
  bool onLine = sameDirection && probe.revision_ == m.stillRevision && probe.layers_ == layerMask;
  if (onLine) {
    const DVec3 rel = o - probe.origin_;
    along = Dot(rel, probe.unit_);
    onLine = along >= 0 && along + limit <= probe.length_ && (rel - probe.unit_ * along).SqrLength() <= kProbeSlack * kProbeSlack;
  }
  if (!onLine) {
    along = 0;
    RayProbeGather::Run(m, probe, this, o, d, direction, limit, layerMask);
  } else if (probe.movingChecked_ != m.movingBuilds) {
    if (m.MovingUnchangedSince(probe.movingBuild_, layerMask))
      probe.movingChecked_ = m.movingBuilds;
    else
      RayProbeGather::Moving(m, probe);
  }
  // Candidates the line has left behind for good, from where the last step began.
  if (along < probe.skipAlong_) probe.skip_ = 0;
  probe.skipAlong_ = along;
  while (probe.skip_ < probe.candidates_.size() && probe.candidates_[probe.skip_].leave < along - kProbeSlack)
    ++probe.skip_;

  // Most steps have nothing near their stretch of the line: the cast is set up only for a step
  // that has.
  std::optional<Cast> v;
  double reach = limit;
  auto test = [&](const std::vector<RayProbe::Candidate>& candidates, std::size_t first, bool still) {
    for (std::size_t i = first; i < candidates.size(); ++i) {
      const RayProbe::Candidate& c = candidates[i];
      if (c.enter > along + reach + kProbeSlack) break;
      if (c.leave < along - kProbeSlack) continue;
      if (!v) {
        v.emplace(m, o, d, probe.inverse_, 0, layerMask, triggers, false);
        v->Reach(limit);
      }
      reach = v->Test(c.collider, still, reach);
    }
  };
  test(probe.candidates_, probe.skip_, true);
  test(probe.moving_, 0, false);
  if (!v || v->best < 0) return std::nullopt;
  return ToHit(m, v->best, v->nearest.hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  DVec3 d;
  if (!CheckRay(m, "RaycastAll", origin, direction, maxDistance, d)) return {};
  Ready(m);
  Cast v(m, DVec3(origin), d, 0, layerMask, triggers, true);
  v.Run(std::min<double>(maxDistance, kMaxQueryDistance));
  return Sorted(m, std::move(v.found));
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& start, const Vec3& end, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
  if (!start.IsFinite() || !end.IsFinite()) {
    Reject(*impl_, "Linecast", "an end point is not finite");
    return std::nullopt;
  }
  const Vec3 delta = end - start;
  const float len = delta.Magnitude();
  if (len == 0) return std::nullopt;
  return Raycast(start, delta, len, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  DVec3 d;
  if (!CheckRadius(m, "SphereCast", radius) || !CheckRay(m, "SphereCast", origin, direction, maxDistance, d))
    return std::nullopt;
  Ready(m);
  Cast v(m, DVec3(origin), d, radius, layerMask, triggers, false);
  v.Run(std::min<double>(maxDistance, kMaxQueryDistance));
  if (v.best < 0) return std::nullopt;
  return ToHit(m, v.best, v.nearest.hit);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  DVec3 d;
  if (!CheckRadius(m, "SphereCastAll", radius) || !CheckRay(m, "SphereCastAll", origin, direction, maxDistance, d))
    return {};
  Ready(m);
  Cast v(m, DVec3(origin), d, radius, layerMask, triggers, true);
  v.Run(std::min<double>(maxDistance, kMaxQueryDistance));
  return Sorted(m, std::move(v.found));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
  Impl& m = *impl_;
  if (!centre.IsFinite()) {
    Reject(m, "OverlapSphere", "centre is not finite");
    return {};
  }
  if (!CheckRadius(m, "OverlapSphere", radius)) return {};
  const DVec3 c(centre), e{radius, radius, radius};
  const double r = radius;
  auto found = Overlap(m, c - e, c + e, layerMask, triggers, false,
                       [&](const geom::ExactShape& s) { return s.OverlapsSphere(c, r); });
  return InCreationOrder(m, std::move(found));
}

bool PhysicsWorld::OverlapsSphere(const Collider& collider, const Vec3& centre, float radius, std::uint32_t layerMask,
                                  QueryTriggers triggers) {
  Impl& m = *impl_;
  if (!centre.IsFinite()) return Reject(m, "OverlapsSphere", "centre is not finite");
  if (!CheckRadius(m, "OverlapsSphere", radius)) return false;
  m.SyncFresh();
  const Impl::ColliderRec* r = m.colliders.Get(collider.handle_.slot);
  if (!r || r->collider != &collider || !Eligible(*r, r->object_->layer(), layerMask, triggers)) return false;
  const DVec3 c(centre), e{radius, radius, radius};
  return BoxesTouch(c - e, c + e, r->mn, r->mx) && r->shape.exact.OverlapsSphere(c, radius);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  if (!CheckBoxInput(m, "OverlapBox", centre, halfExtents, rotation)) return {};
  const DVec3 c(centre), he(halfExtents);
  const geom::DMat3 rot = geom::DMat3::FromQuat(rotation);
  const DVec3 e = BoxExtent(rot, he);
  auto found = Overlap(m, c - e, c + e, layerMask, triggers, false,
                       [&](const geom::ExactShape& s) { return s.OverlapsBox(c, rot, he); });
  return InCreationOrder(m, std::move(found));
}

bool PhysicsWorld::CheckBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation, std::uint32_t layerMask,
                            QueryTriggers triggers) {
  Impl& m = *impl_;
  if (!CheckBoxInput(m, "CheckBox", centre, halfExtents, rotation)) return false;
  const DVec3 c(centre), he(halfExtents);
  const geom::DMat3 rot = geom::DMat3::FromQuat(rotation);
  const DVec3 e = BoxExtent(rot, he);
  return !Overlap(m, c - e, c + e, layerMask, triggers, true,
                  [&](const geom::ExactShape& s) { return s.OverlapsBox(c, rot, he); })
              .empty();
}

bool PhysicsWorld::CheckSphere(const Vec3& centre, float radius, std::uint32_t layerMask, QueryTriggers triggers) {
  Impl& m = *impl_;
  if (!centre.IsFinite()) return Reject(m, "CheckSphere", "centre is not finite");
  if (!CheckRadius(m, "CheckSphere", radius)) return false;
  const DVec3 c(centre), e{radius, radius, radius};
  const double r = radius;
  return !Overlap(m, c - e, c + e, layerMask, triggers, true,
                  [&](const geom::ExactShape& s) { return s.OverlapsSphere(c, r); })
              .empty();
}

std::optional<RaycastHit> PhysicsWorld::BackendRaycast(const Vec3& origin, const Vec3& direction, float maxDistance) {
  Impl& m = *impl_;
  DVec3 d;
  if (!CheckRay(m, "BackendRaycast", origin, direction, maxDistance, d)) return std::nullopt;
  const Vec3 to = origin + d.ToVec3() * maxDistance;
  auto h = m.scene.StockRaycast(origin, to);
  if (!h) return std::nullopt;
  int c = static_cast<int>(h->tag);
  if (h->isBody) {
    const auto& kids = m.bodies[h->tag].children;
    if (kids.empty()) return std::nullopt;
    c = kids.front();
  }
  RaycastHit hit;
  hit.point = h->point;
  hit.normal = h->normal;
  hit.distance = h->distance;
  hit.collider = m.colliders[static_cast<std::size_t>(c)].collider;
  const int b = m.colliders[static_cast<std::size_t>(c)].body;
  hit.rigidbody = b >= 0 ? m.bodies[static_cast<std::size_t>(b)].rb : nullptr;
  return hit;
}

}  // namespace stackup
