#pragma once
// A box tree over collider bounds, built in one go and stored flat (nodes side by side in
// one array, boxes in float rounded outward), so a query walks memory it mostly has in
// cache. Rebuilt, not updated: the physics keeps one for still scenery and one for what
// moves, and rebuilds each when it has changed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/geom/DVec3.h"

namespace stackup::geom {

// Where the segment o + d t (0 <= t <= limit) runs through the box [mn, mx] grown by
// `inflate`, in double: the exact test the queries trust. False if it misses.
inline bool SegmentSpan(const DVec3& o, const DVec3& d, double inflate, double limit, const DVec3& mn, const DVec3& mx,
                        double& enter, double& leave) {
  double t0 = 0, t1 = limit;
  for (int a = 0; a < 3; ++a) {
    const double lo = mn[a] - inflate, hi = mx[a] + inflate;
    if (d[a] == 0) {
      if (o[a] < lo || o[a] > hi) return false;
      continue;
    }
    double ta = (lo - o[a]) / d[a], tb = (hi - o[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  enter = t0;
  leave = t1;
  return true;
}

class AabbTree {
 public:
  struct Item {
    DVec3 mn, mx;
    std::uint32_t id;
    std::uint32_t layers = ~0u;  // bit n: found by searches for layer n
  };

  // How a branch is cut in two by place: at the median of the centres along the widest axis
  // (quick to build, for a tree rebuilt every frame), or where the boxes' surfaces say a
  // search costs least (slower to build, quicker to search: for scenery that stands).
  enum class Cut { Median, Surface };
  // Replace the contents. `layersFirst`: split by layer before splitting by place, so a search
  // for a few layers never walks the branches of the others (worth it where the layers
  // crowd the same space, as hostiles, their hit boxes and loose props do).
  void Build(std::vector<Item> items, bool layersFirst = false, Cut cut = Cut::Median);
  void Clear();
  std::size_t size() const { return ids_.size(); }

  // Ids whose boxes, grown by `inflate`, the segment o + d*t (0 <= t <= limit) touches,
  // nearer boxes first; visit(id, limit) returns the (possibly lowered) limit. Branches
  // holding no item of `layers` are not entered (their items may still be visited).
  template <class Visit>
  double RayVisit(const DVec3& o, const DVec3& d, double inflate, double limit, Visit&& visit,
                  std::uint32_t layers = ~0u) const;
  // Ids whose boxes overlap [mn, mx]; visit(id) returns true to stop. True when stopped.
  template <class Visit>
  bool BoxVisit(const DVec3& mn, const DVec3& mx, Visit&& visit, std::uint32_t layers = ~0u) const;

 private:
  struct Node {
    float mn[3], mx[3];
    std::uint32_t first;  // leaf: first id; inner: index of the right child (left is next)
    std::uint32_t count;  // leaf: number of ids; inner: 0
    std::uint32_t layers;  // every item's layers, together
  };
  std::uint32_t BuildRange(std::vector<Item>& items, std::uint32_t first, std::uint32_t count, bool layersFirst,
                           Cut cut);
  // Orders items [first, first + count) into two runs by the cheapest cut by surface; gives
  // the first run's length, or 0 when no cut divides them (all centres in one place).
  static std::uint32_t SurfaceSplit(std::vector<Item>& items, std::uint32_t first, std::uint32_t count,
                                    const DVec3& cmn, const DVec3& cmx);
  // Whether the segment, grown by `inflate`, enters a node's box, and from where. Never
  // says no to a box the exact test would enter, and never says it enters later than the
  // exact test would: boxes are grown by a margin far above the rounding of the float test.
  class RayBoxTest {
   public:
    RayBoxTest(const DVec3& o, const DVec3& d, double inflate, double limit, double reach);
    bool Enter(const Node& n, double limit, double& t) const;

   private:
#if defined(__SSE2__)
    __m128 o_, inv_, grow_;
#else
    DVec3 o_, d_;
    double inflate_;
#endif
  };

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> ids_;
  double reach_ = 0;  // the largest coordinate of any box, for the float test's margin
};

#if defined(__SSE2__)
inline AabbTree::RayBoxTest::RayBoxTest(const DVec3& o, const DVec3& d, double inflate, double limit, double reach) {
  // Rounding in the float test moves a slab by far less than 2^-20 of the largest
  // coordinate involved; the margin is that, plus one metre's worth for small maps.
  const double scale = std::max({std::abs(o.x), std::abs(o.y), std::abs(o.z)}) + reach + limit + 1.0;
  const float grow = static_cast<float>(inflate + scale * 0x1p-20);
  // A direction all but parallel to an axis is taken as tilted by 1e-20: the segment then
  // moves along that axis by far less than the margin, and no 0 * inf appears.
  auto inv = [](double v) {
    const double w = std::abs(v) < 1e-20 ? std::copysign(1e-20, v) : v;
    return static_cast<float>(1.0 / w);
  };
  o_ = _mm_set_ps(0.0f, static_cast<float>(o.z), static_cast<float>(o.y), static_cast<float>(o.x));
  inv_ = _mm_set_ps(0.0f, inv(d.z), inv(d.y), inv(d.x));
  grow_ = _mm_set1_ps(grow);
}

inline bool AabbTree::RayBoxTest::Enter(const Node& n, double limit, double& t) const {
  // Lane 3 holds whatever follows each corner in the node; only lanes 0-2 are read.
  const __m128 lo = _mm_sub_ps(_mm_loadu_ps(n.mn), grow_);
  const __m128 hi = _mm_add_ps(_mm_loadu_ps(n.mx), grow_);
  const __m128 ta = _mm_mul_ps(_mm_sub_ps(lo, o_), inv_);
  const __m128 tb = _mm_mul_ps(_mm_sub_ps(hi, o_), inv_);
  const __m128 near = _mm_min_ps(ta, tb), far = _mm_max_ps(ta, tb);
  const __m128 near1 = _mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 near2 = _mm_shuffle_ps(near, near, _MM_SHUFFLE(2, 2, 2, 2));
  const __m128 far1 = _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 far2 = _mm_shuffle_ps(far, far, _MM_SHUFFLE(2, 2, 2, 2));
  const __m128 enter = _mm_max_ss(_mm_max_ss(near, near1), _mm_max_ss(near2, _mm_setzero_ps()));
  const float limitUp = static_cast<float>(limit) * (1.0f + 0x1p-22f);  // never below `limit`
  const __m128 leave = _mm_min_ss(_mm_min_ss(far, far1), _mm_min_ss(far2, _mm_set_ss(limitUp)));
  const float t0 = _mm_cvtss_f32(enter);
  if (!(t0 <= _mm_cvtss_f32(leave))) return false;
  t = t0;
  return true;
}
#else
inline AabbTree::RayBoxTest::RayBoxTest(const DVec3& o, const DVec3& d, double inflate, double, double)
    : o_(o), d_(d), inflate_(inflate) {}

inline bool AabbTree::RayBoxTest::Enter(const Node& n, double limit, double& t) const {
  double leave;
  return SegmentSpan(o_, d_, inflate_, limit, DVec3{n.mn[0], n.mn[1], n.mn[2]}, DVec3{n.mx[0], n.mx[1], n.mx[2]}, t,
                     leave);
}
#endif

template <class Visit>
double AabbTree::RayVisit(const DVec3& o, const DVec3& d, double inflate, double limit, Visit&& visit,
                          std::uint32_t layers) const {
  if (nodes_.empty() || !(nodes_[0].layers & layers)) return limit;
  const RayBoxTest box(o, d, inflate, limit, reach_);
  struct Item2 {
    std::uint32_t node;
    double t;
  };
  Item2 stack[96];
  int top = 0;
  double t0;
  if (!box.Enter(nodes_[0], limit, t0)) return limit;
  stack[top++] = {0, t0};
  while (top > 0) {
    const Item2 it = stack[--top];
    if (it.t > limit) continue;
    const Node& n = nodes_[it.node];
    if (n.count > 0) {
      for (std::uint32_t i = 0; i < n.count; ++i) limit = visit(ids_[n.first + i], limit);
      continue;
    }
    const std::uint32_t l = it.node + 1, r = n.first;
    double tl = 0, tr = 0;
    const bool hl = (nodes_[l].layers & layers) && box.Enter(nodes_[l], limit, tl);
    const bool hr = (nodes_[r].layers & layers) && box.Enter(nodes_[r], limit, tr);
    if (hl && hr) {
      // The far child goes first on the stack so the near one is searched first.
      if (tl <= tr) {
        stack[top++] = {r, tr};
        stack[top++] = {l, tl};
      } else {
        stack[top++] = {l, tl};
        stack[top++] = {r, tr};
      }
    } else if (hl) {
      stack[top++] = {l, tl};
    } else if (hr) {
      stack[top++] = {r, tr};
    }
  }
  return limit;
}

template <class Visit>
bool AabbTree::BoxVisit(const DVec3& mn, const DVec3& mx, Visit&& visit, std::uint32_t layers) const {
  if (nodes_.empty()) return false;
  std::uint32_t stack[96];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const std::uint32_t index = stack[--top];
    const Node& n = nodes_[index];
    if (!(n.layers & layers)) continue;
    if (n.mx[0] < mn.x || n.mn[0] > mx.x || n.mx[1] < mn.y || n.mn[1] > mx.y || n.mx[2] < mn.z || n.mn[2] > mx.z)
      continue;
    if (n.count > 0) {
      for (std::uint32_t i = 0; i < n.count; ++i)
        if (visit(ids_[n.first + i])) return true;
    } else {
      stack[top++] = n.first;
      stack[top++] = index + 1;
    }
  }
  return false;
}

}  // namespace stackup::geom
