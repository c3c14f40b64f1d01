// The box tree's walk tests boxes in float with a margin: it must never leave out a box the
// exact double test enters, nor say a box is entered later than it is (the nearest hit so far
// prunes by that). Checked against that exact test over random and grazing rays, far from
// the origin and near it, along axes and all but along them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/geom/AabbTree.h"

namespace stackup::geom {
namespace {

// The exact test's entry into an item's box (the queries' own test).
bool ExactEnter(const DVec3& o, const DVec3& d, double inflate, double limit, const AabbTree::Item& b, double& enter) {
  double leave;
  return SegmentSpan(o, d, inflate, limit, b.mn, b.mx, enter, leave);
}

struct Ray {
  DVec3 o, d;
  double limit, inflate;
};

class AabbTreeWalk : public ::testing::Test {
 protected:
  void Build(double centre, double spread, bool layersFirst = false, AabbTree::Cut cut = AabbTree::Cut::Median) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-1, 1), size(0.01f, 4.0f);
    for (std::uint32_t i = 0; i < 600; ++i) {
      // Float corners, as colliders' bounds come from float transforms.
      const DVec3 c{centre + spread * at(rng), spread * 0.1 * at(rng), centre + spread * at(rng)};
      const DVec3 h{size(rng), size(rng), size(rng)};
      boxes.push_back({DVec3((c - h).ToVec3()), DVec3((c + h).ToVec3()), i, layersFirst ? 1u << (i % 5) : ~0u});
    }
    tree.Build(boxes, layersFirst, cut);
  }

  std::vector<Ray> Rays(double centre, double spread) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1), len(0, 300);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(boxes.size()) - 1), kind(0, 5);
    std::vector<Ray> rays;
    for (int i = 0; i < 4000; ++i) {
      Ray r;
      r.o = DVec3(Vec3{static_cast<float>(centre + spread * u(rng)), static_cast<float>(spread * 0.1 * u(rng)),
                       static_cast<float>(centre + spread * u(rng))});
      r.limit = len(rng);
      r.inflate = i % 3 == 0 ? 0.0 : std::abs(u(rng));
      const AabbTree::Item& b = boxes[static_cast<std::size_t>(pick(rng))];
      switch (kind(rng)) {
        case 0:  // anywhere
          r.d = DVec3{u(rng), u(rng), u(rng)};
          break;
        case 1:  // at a corner of a box, exactly
          r.d = DVec3{b.mx.x, b.mx.y, b.mn.z} - r.o;
          r.limit = r.d.Length();
          break;
        case 2:  // along an axis, in the plane of a box's face
          r.o.y = b.mx.y;
          r.d = DVec3{1, 0, 0};
          break;
        case 3:  // all but along an axis
          r.o.y = b.mn.y;
          r.d = DVec3{-1, 1e-25, 0};
          break;
        case 4:  // straight down onto a box's top from just above
          r.o = DVec3{b.mn.x, b.mx.y + 1e-4, b.mx.z};
          r.d = DVec3{0, -1, 0};
          break;
        default:  // along a box's edge
          r.o = DVec3{b.mn.x, b.mn.y, b.mn.z - 10};
          r.d = DVec3{0, 0, 1};
          break;
      }
      const double l = r.d.Length();
      if (l == 0) continue;
      r.d = r.d / l;
      rays.push_back(r);
    }
    return rays;
  }

  // Every box the exact test enters within the final limit is visited, when the visitor
  // lowers the limit to each visited box's exact entry (as a nearest-hit search does).
  void Check(const std::vector<Ray>& rays) {
    int entered = 0;
    for (const Ray& r : rays) {
      std::set<std::uint32_t> visited;
      const double limit = tree.RayVisit(r.o, r.d, r.inflate, r.limit, [&](std::uint32_t id, double l) {
        visited.insert(id);
        double enter;
        return ExactEnter(r.o, r.d, r.inflate, l, boxes[id], enter) ? std::min(l, enter) : l;
      });
      for (const AabbTree::Item& b : boxes) {
        double enter;
        if (!ExactEnter(r.o, r.d, r.inflate, limit, b, enter)) continue;
        ++entered;
        ASSERT_TRUE(visited.count(b.id)) << "box " << b.id << " entered at " << enter << " of " << limit << " from ("
                                         << r.o.x << ", " << r.o.y << ", " << r.o.z << ") along (" << r.d.x << ", "
                                         << r.d.y << ", " << r.d.z << ")";
      }
    }
    EXPECT_GT(entered, 1000);  // the rays do meet boxes
  }

  std::vector<AabbTree::Item> boxes;
  AabbTree tree;
};

TEST_F(AabbTreeWalk, NeverMissesABoxNearTheOrigin) {
  Build(0, 60);
  Check(Rays(0, 60));
}

TEST_F(AabbTreeWalk, NeverMissesABoxFarFromTheOrigin) {
  Build(1800, 60);
  Check(Rays(1800, 60));
}

TEST_F(AabbTreeWalk, NeverMissesABoxWhenCutBySurface) {
  Build(0, 60, false, AabbTree::Cut::Surface);
  Check(Rays(0, 60));
}

TEST_F(AabbTreeWalk, NeverMissesABoxWhenSplitByLayerFirst) {
  Build(0, 60, true);
  Check(Rays(0, 60));
}

// Three layers crowding one row: split by place, a search for one of them walks leaves of
// all three; split by layer first, it meets its own layer's boxes only.
TEST_F(AabbTreeWalk, SplitByLayerFirstASearchForOneLayerMeetsOnlyThatLayer) {
  std::vector<AabbTree::Item> items;
  for (std::uint32_t i = 0; i < 300; ++i)
    items.push_back({DVec3{i * 0.5, 0, 0}, DVec3{i * 0.5 + 1, 1, 1}, i, 1u << (i % 3)});
  for (const bool layersFirst : {false, true}) {
    tree.Build(items, layersFirst);
    std::set<std::uint32_t> met;
    tree.RayVisit(DVec3{-1, 0.5, 0.5}, DVec3{1, 0, 0}, 0, 200, [&](std::uint32_t id, double l) {
      met.insert(id);
      return l;
    }, 1u << 1);
    const auto others = std::count_if(met.begin(), met.end(), [](std::uint32_t id) { return id % 3 != 1; });
    const auto own = std::count_if(met.begin(), met.end(), [](std::uint32_t id) { return id % 3 == 1; });
    EXPECT_EQ(own, 100) << layersFirst;
    if (layersFirst) EXPECT_EQ(others, 0);
    else EXPECT_GT(others, 50);  // what the split by layer saves
  }
}

TEST_F(AabbTreeWalk, BranchesWithoutTheLayersAreNotEntered) {
  std::vector<AabbTree::Item> items;
  for (std::uint32_t i = 0; i < 64; ++i)
    items.push_back({DVec3{i * 2.0, 0, 0}, DVec3{i * 2.0 + 1, 1, 1}, i, i < 32 ? 1u << 3 : 1u << 5});
  tree.Build(items);
  std::set<std::uint32_t> layer5;
  tree.RayVisit(DVec3{-1, 0.5, 0.5}, DVec3{1, 0, 0}, 0, 200, [&](std::uint32_t id, double l) {
    layer5.insert(id);
    return l;
  }, 1u << 5);
  ASSERT_FALSE(layer5.empty());
  EXPECT_GE(*layer5.begin(), 30u);  // a leaf may mix the two layers at the border, no more
  std::set<std::uint32_t> all;
  tree.RayVisit(DVec3{-1, 0.5, 0.5}, DVec3{1, 0, 0}, 0, 200, [&](std::uint32_t id, double l) {
    all.insert(id);
    return l;
  });
  EXPECT_EQ(all.size(), 64u);
}

}  // namespace
}  // namespace stackup::geom
