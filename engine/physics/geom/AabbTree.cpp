#include "engine/physics/geom/AabbTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stackup::geom {

namespace {

constexpr std::uint32_t kLeafSize = 2;

// Float bounds that still contain the double ones.
float Down(double v) {
  float f = static_cast<float>(v);
  // The cast rounds to nearest and may land above v, which would shrink the box; one float step
  // down prevents that.
  if (static_cast<double>(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}
float Up(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

double HalfArea(const DVec3& mn, const DVec3& mx) {
  const DVec3 e = mx - mn;
  return e.x * e.y + e.y * e.z + e.z * e.x;
}

}  // namespace

std::uint32_t AabbTree::SurfaceSplit(std::vector<Item>& items, std::uint32_t first, std::uint32_t count,
                                     const DVec3& cmn, const DVec3& cmx) {
  // Binned by centre along each axis, the cut that makes a search cheapest on average: each
  // side's item count weighed by its surface, the chance a random ray or box enters it. Maps
  // mix big boxes (floors, walls) with small ones (chairs, cups); a cut at the median puts
  // a floor in with the cups and makes every search near the floor walk both.
  constexpr int kBins = 16;
  struct Bin {
    DVec3 mn{1e300, 1e300, 1e300}, mx{-1e300, -1e300, -1e300};
    std::uint32_t n = 0;
  };
  double bestCost = 1e300;
  int bestAxis = -1, bestBin = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double lo = cmn[axis], extent = cmx[axis] - lo;
    if (!(extent > 0)) continue;
    Bin bins[kBins];
    for (std::uint32_t i = first; i < first + count; ++i) {
      const double c = (items[i].mn[axis] + items[i].mx[axis]) * 0.5;
      const int b = std::min(kBins - 1, static_cast<int>((c - lo) / extent * kBins));
      bins[b].mn = Min(bins[b].mn, items[i].mn);
      bins[b].mx = Max(bins[b].mx, items[i].mx);
      ++bins[b].n;
    }
    // Costs of the right sides, swept from the right, then of the left sides from the left.
    double right[kBins];
    DVec3 mn = bins[kBins - 1].mn, mx = bins[kBins - 1].mx;
    std::uint32_t n = 0;
    for (int b = kBins - 1; b > 0; --b) {
      mn = Min(mn, bins[b].mn);
      mx = Max(mx, bins[b].mx);
      n += bins[b].n;
      right[b] = n > 0 ? HalfArea(mn, mx) * n : 0;
    }
    mn = bins[0].mn, mx = bins[0].mx, n = 0;
    for (int b = 1; b < kBins; ++b) {
      mn = Min(mn, bins[b - 1].mn);
      mx = Max(mx, bins[b - 1].mx);
      n += bins[b - 1].n;
      if (n == 0 || n == count) continue;
      const double cost = HalfArea(mn, mx) * n + right[b];
      if (cost < bestCost) bestCost = cost, bestAxis = axis, bestBin = b;
    }
  }
  if (bestAxis < 0) return 0;
  const double lo = cmn[bestAxis], extent = cmx[bestAxis] - lo;
  const auto mid = std::partition(items.begin() + first, items.begin() + first + count, [&](const Item& it) {
    const double c = (it.mn[bestAxis] + it.mx[bestAxis]) * 0.5;
    return std::min(kBins - 1, static_cast<int>((c - lo) / extent * kBins)) < bestBin;
  });
  return static_cast<std::uint32_t>(mid - (items.begin() + first));
}

void AabbTree::Clear() {
  nodes_.clear();
  ids_.clear();
  reach_ = 0;
}

void AabbTree::Build(std::vector<Item> items, bool layersFirst, Cut cut) {
  Clear();
  if (items.empty()) return;
  nodes_.reserve(2 * items.size() / kLeafSize + 2);
  ids_.reserve(items.size());
  BuildRange(items, 0, static_cast<std::uint32_t>(items.size()), layersFirst, cut);
  for (const Item& it : items) ids_.push_back(it.id);
  for (int a = 0; a < 3; ++a)
    reach_ = std::max({reach_, std::abs(static_cast<double>(nodes_[0].mn[a])), std::abs(static_cast<double>(nodes_[0].mx[a]))});
}

std::uint32_t AabbTree::BuildRange(std::vector<Item>& items, std::uint32_t first, std::uint32_t count, bool layersFirst,
                                   Cut how) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  DVec3 mn = items[first].mn, mx = items[first].mx;
  DVec3 cmn = (mn + mx) * 0.5, cmx = cmn;
  std::uint32_t layers = 0;
  for (std::uint32_t i = first; i < first + count; ++i) {
    layers |= items[i].layers;
    mn = Min(mn, items[i].mn);
    mx = Max(mx, items[i].mx);
    const DVec3 c = (items[i].mn + items[i].mx) * 0.5;
    cmn = Min(cmn, c);
    cmx = Max(cmx, c);
  }
  for (int a = 0; a < 3; ++a) {
    nodes_[index].mn[a] = Down(mn[a]);
    nodes_[index].mx[a] = Up(mx[a]);
  }
  nodes_[index].layers = layers;
  if (count <= kLeafSize) {
    nodes_[index].first = first;  // items keep their order, so ids_ can be filled afterwards
    nodes_[index].count = count;
    return index;
  }
  const auto begin = items.begin() + first, end = begin + count;
  std::uint32_t half = count / 2, cut = 0;
  if (layersFirst && (layers & (layers - 1)) != 0) {
    // More than one layer here: cut between two layers, as near the middle as they allow.
    std::sort(begin, end, [](const Item& a, const Item& b) { return a.layers < b.layers; });
    std::uint32_t best = count;
    for (std::uint32_t i = 1; i < count; ++i)
      if (items[first + i].layers != items[first + i - 1].layers) {
        const std::uint32_t off = i > half ? i - half : half - i;
        if (off < best) best = off, cut = i;
      }
  }
  if (cut == 0 && how == Cut::Surface) cut = SurfaceSplit(items, first, count, cmn, cmx);
  if (cut > 0) {
    half = cut;
  } else {
    const DVec3 e = cmx - cmn;
    const int axis = e.x >= e.y && e.x >= e.z ? 0 : (e.y >= e.z ? 1 : 2);
    std::nth_element(begin, begin + half, end,
                     [axis](const Item& a, const Item& b) { return a.mn[axis] + a.mx[axis] < b.mn[axis] + b.mx[axis]; });
  }
  BuildRange(items, first, half, layersFirst, how);
  const std::uint32_t right = BuildRange(items, first + half, count - half, layersFirst, how);
  nodes_[index].first = right;
  nodes_[index].count = 0;
  return index;
}

}  // namespace stackup::geom
