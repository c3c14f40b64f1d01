/*
 * Turns a list of boxes into a flat binary tree, splitting the items in place from the top down
 * until a range holds at most two. Each node is appended before its left subtree, and that before
 * its right, so a left child directly follows its parent. Ids are copied out only after the
 * recursion has finished reordering the items.
 */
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

}  // namespace

void AabbTree::Clear() {
  nodes_.clear();
  ids_.clear();
  reach_ = 0;
}

void AabbTree::Build(std::vector<Item> items, bool layersFirst) {
  Clear();
  if (items.empty()) return;
  nodes_.reserve(2 * items.size() / kLeafSize + 2);
  ids_.reserve(items.size());
  BuildRange(items, 0, static_cast<std::uint32_t>(items.size()), layersFirst);
  for (const Item& it : items) ids_.push_back(it.id);
  for (int a = 0; a < 3; ++a)
    reach_ = std::max({reach_, std::abs(static_cast<double>(nodes_[0].mn[a])), std::abs(static_cast<double>(nodes_[0].mx[a]))});
}

std::uint32_t AabbTree::BuildRange(std::vector<Item>& items, std::uint32_t first, std::uint32_t count,
                                   bool layersFirst) {
  // Held as an index because the recursion can outgrow the reserve and move nodes_: 12 items
  // reserve 14 nodes, but median splits make 15.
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
  // Items that all share one mask of several bits get in here but offer no boundary, so cut stays
  // 0 and the median split takes over.
  if (layersFirst && (layers & (layers - 1)) != 0) {
    // More than one layer here: cut between two layers, as near the middle as they allow.
    std::sort(begin, end, [](const Item& a, const Item& b) { return a.layers < b.layers; });
    std::uint32_t best = count;
    for (std::uint32_t i = 1; i < count; ++i)
      if (items[first + i].layers != items[first + i - 1].layers) {
        // With 10 items and boundaries at 2 and 6, the distances from 5 are 3 and 1, so cut
        // becomes 6.
        const std::uint32_t off = i > half ? i - half : half - i;
        if (off < best) best = off, cut = i;
      }
  }
  if (cut > 0) {
    half = cut;
  } else {
    const DVec3 e = cmx - cmn;
    const int axis = e.x >= e.y && e.x >= e.z ? 0 : (e.y >= e.z ? 1 : 2);
    // Splitting by count leaves neither half empty even when all centres coincide, so the
    // recursion ends.
    std::nth_element(begin, begin + half, end,
                     [axis](const Item& a, const Item& b) { return a.mn[axis] + a.mx[axis] < b.mn[axis] + b.mx[axis]; });
  }
  BuildRange(items, first, half, layersFirst);
  const std::uint32_t right = BuildRange(items, first + half, count - half, layersFirst);
  nodes_[index].first = right;
  nodes_[index].count = 0;
  return index;
}

}  // namespace stackup::geom
