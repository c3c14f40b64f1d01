/*
 * Tests breaking objects into box-shaped pieces, from the plain geometry up to damage in play.
 * SplitBox divides a bounding box, BreakIntoPieces turns such cells into short-lived objects in
 * place of the original, and MeshFracture and DestructibleMesh trigger a break by direct call or
 * by lost health. The fixture supplies a scaled wall under a room, with a tag and layer that
 * pieces can inherit. Tests step time past the pieces' longest life to see them removed.
 */
#include <gtest/gtest.h>

#include "engine/fx/DestructibleMesh.h"
#include "engine/fx/Fracture.h"
#include "engine/fx/FractureMarker.h"
#include "engine/fx/MeshFracture.h"
#include "engine/render/Renderer.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

float Volume(const Bounds& b) { return b.size().x * b.size().y * b.size().z; }

class SplitBoxCounts : public ::testing::TestWithParam<int> {};

TEST_P(SplitBoxCounts, PiecesTileTheBoxExactly) {
  const Bounds box = Bounds::FromCenterSize({1, 2, 3}, {4, 1, 2});
  const auto cells = SplitBox(box, GetParam());
  // The count is clamped to 1..64: asking for 0 gives one piece and asking for 200 gives 64.
  ASSERT_EQ(static_cast<int>(cells.size()), std::clamp(GetParam(), 1, 64));
  float total = 0.0f;
  for (const Bounds& c : cells) {
    total += Volume(c);
    // Corners are moved inwards a little so that rounding at the box's faces does not count as
    // outside.
    EXPECT_TRUE(box.Contains(c.min() + Vec3{1e-4f, 1e-4f, 1e-4f}) && box.Contains(c.max() - Vec3{1e-4f, 1e-4f, 1e-4f}));
    EXPECT_GT(Volume(c), 0.0f);
  }
  // Inside the box and adding up to its volume: no gaps, no overlaps.
  EXPECT_NEAR(total, Volume(box), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Counts, SplitBoxCounts, ::testing::Values(1, 2, 3, 7, 8, 13, 64, 0, 200));

class FractureTest : public test::WorldTest {
 protected:
  GameObject& room = world.CreateObject("Room");
  // MakeWall uses room, which therefore has to be declared first. It must not use brick, which is
  // initialised after it.
  GameObject& wall = MakeWall();
  std::shared_ptr<Material> brick = std::make_shared<Material>("Brick");

  GameObject& MakeWall() {
    GameObject& w = world.CreateObject("Wall", &room.transform());
    w.SetTag("Wall");
    w.SetLayer(9);
    w.transform().SetPosition({5, 1, 0});
    w.transform().SetLocalScale({2, 2, 0.2f});
    return w;
  }
};

TEST_F(FractureTest, PiecesReplaceTheObjectInsideItsBoundsThenClearThemselves) {
  Renderer& r = wall.AddComponent<Renderer>(brick);
  int outwardCalls = 0;
  FractureSettings s;
  s.pieces = 6;
  s.lifeMin = 0.5f;
  s.lifeMax = 1.0f;
  s.onPiece = [&](GameObject&, const Vec3& out) {
    ++outwardCalls;
    EXPECT_NEAR(out.Magnitude(), 1.0f, 1e-4f);
  };
  // The bounds are taken while the wall is still whole and active, for comparison with the pieces.
  const Bounds whole = r.bounds();
  const auto pieces = BreakIntoPieces(wall, s);
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(outwardCalls, 6);
  EXPECT_FALSE(wall.activeSelf());
  float volume = 0.0f;
  // A Ref tests false once its object is destroyed, while the raw pointers in pieces would dangle
  // by then.
  std::vector<Ref<GameObject>> refs;
  for (GameObject* p : pieces) {
    refs.emplace_back(p);
    EXPECT_TRUE(p->activeInHierarchy());
    // Pieces hang under the wall's parent, not the wall: the wall is now inactive, and its
    // children would be inactive with it.
    EXPECT_EQ(p->transform().parent(), &room.transform());
    EXPECT_EQ(p->tag(), "Wall");
    EXPECT_EQ(p->layer(), 9);
    const Renderer* pr = p->GetComponent<Renderer>();
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->sharedMaterial(), brick);
    const Bounds b = pr->bounds();
    EXPECT_TRUE(whole.Contains(b.center));
    volume += Volume(b);
  }
  EXPECT_NEAR(volume, Volume(whole), 1e-3f);
  Seconds(1.1f);
  for (auto& ref : refs) EXPECT_FALSE(ref) << "a piece outlived its life";
}

TEST_F(FractureTest, MeshFractureUsesTheMarkersCountAndLeavesInactiveObjectsAlone) {
  MeshFracture& utility = world.CreateObject("Fracture").AddComponent<MeshFracture>();
  // With a tag set here, pieces take it instead of the wall's own.
  utility.pieceTag = "Fragments";
  wall.AddComponent<FractureMarker>().pieces = 3;
  const auto pieces = utility.ExplodeObject(wall);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0]->tag(), "Fragments");
  EXPECT_TRUE(utility.ExplodeObject(wall).empty());  // already broken (inactive)
}

// Hits are applied in the order listed, and broken is the state expected after the last of them.
struct Hits {
  std::vector<float> damage;
  bool broken;
};

class DestructibleHits : public FractureTest, public ::testing::WithParamInterface<Hits> {};

TEST_P(DestructibleHits, BreaksAtZeroHealthAndDisappears) {
  DestructibleMesh& d = wall.AddComponent<DestructibleMesh>();
  for (float h : GetParam().damage) d.Damage(h);
  EXPECT_EQ(d.broken(), GetParam().broken);
  // Breaking does not free the wall at once. The reference is taken after the hits and turns empty
  // during the next frame.
  Ref<GameObject> w(&wall);
  Frames(1);
  EXPECT_EQ(!w, GetParam().broken);
  if (GetParam().broken) {
    EXPECT_EQ(world.Find("Wall piece 0") != nullptr, true);
    Seconds(3.1f);  // pieces live at most 3 s
    EXPECT_EQ(world.Find("Wall piece 0"), nullptr);
  }
}

// Health starts at 100: three hits of 30 leave 10, and a fourth takes it below zero. Since -50 is
// ignored, the following 99 leaves 1 and the wall stands.
INSTANTIATE_TEST_SUITE_P(Cases, DestructibleHits,
                         ::testing::Values(Hits{{30, 30, 30}, false},         // 90 of 100
                                           Hits{{30, 30, 30, 30}, true},      // hostile bullets take 30
                                           Hits{{100}, true},
                                           Hits{{-50, 99}, false},            // no healing by negative hits
                                           Hits{{150, 30, 30}, true}));       // later hits on a broken wall do nothing

}  // namespace
}  // namespace stackup
