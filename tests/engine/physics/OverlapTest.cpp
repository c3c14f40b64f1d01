/*
 * Checks which colliders a sphere or box query finds, in what order, and how exact the contact
 * test is. The first tests cover ordering, rotation, layers and triggers with several objects in
 * the world. The parameterised part pairs one shape with one query, placed just inside or just
 * outside contact, so a test that only compared bounding boxes or was loose by a few centimetres
 * would fail.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

namespace stackup::test {
namespace {

// Keeps the order of the input, so comparing the names also checks the order of the results.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->gameObject().name());
  return out;
}

TEST_F(PhysicsTest, OverlapResultsComeInCreationOrder) {
  Box("a", {3, 0, 0}, {1, 1, 1});
  BoxCollider& b = Box("b", {-2, 0, 0}, {1, 1, 1});
  Sphere("c", {0.5f, 0, 0}, 0.5f);
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(physics.OverlapSphere({}, 5)), (V{"a", "b", "c"}));
  EXPECT_EQ(Names(physics.OverlapBox({}, {5, 1, 1})), (V{"a", "b", "c"}));
  // Switching a collider off and on keeps its place; a new collider comes last.
  b.SetEnabled(false);
  EXPECT_EQ(Names(physics.OverlapSphere({}, 5)), (V{"a", "c"}));
  Box("d", {-1, 0, 0}, {1, 1, 1});
  b.SetEnabled(true);
  EXPECT_EQ(Names(physics.OverlapSphere({}, 5)), (V{"a", "b", "c", "d"}));
}

TEST_F(PhysicsTest, OverlapBoxHonoursItsRotation) {
  const Quat turn = Quat::Euler(0, 45, 0);
  // Lies on the turned box's long axis, while "across" lies on the unturned one. Each is 2.5 * sin
  // 45 = 1.77 m away from the other axis, far more than the box's 0.1 and the sphere's 0.2
  // together.
  Sphere("along", turn * Vec3{2.5f, 0, 0}, 0.2f);
  Sphere("across", {2.5f, 0, 0}, 0.2f);
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(physics.OverlapBox({}, {3, 0.1f, 0.1f}, turn)), V{"along"});
  EXPECT_EQ(Names(physics.OverlapBox({}, {3, 0.1f, 0.1f})), V{"across"});
  EXPECT_TRUE(physics.CheckBox({}, {3, 0.1f, 0.1f}, turn));
  EXPECT_FALSE(physics.CheckBox({0, 5, 0}, {3, 0.1f, 0.1f}, turn));
}

TEST_F(PhysicsTest, OverlapsFilterByLayerAndTriggers) {
  Box("scenery", {1, 0, 0}, {1, 1, 1});
  Box("node", {-1, 0, 0}, {0.2f, 0.2f, 0.2f}, {}, 10);
  // A trigger is left out by default and appears below only when QueryTriggers::Collide is passed.
  Box("zone", {0, 1, 0}, {1, 1, 1}).SetIsTrigger(true);
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(physics.OverlapSphere({}, 2)), (V{"scenery", "node"}));
  EXPECT_EQ(Names(physics.OverlapSphere({}, 2, 1u << 10)), V{"node"});
  EXPECT_EQ(Names(physics.OverlapSphere({}, 2, kAllLayers, QueryTriggers::Collide)), (V{"scenery", "node", "zone"}));
  // Nothing is on layer 11, so the mask alone must empty a sphere that overlaps several objects.
  EXPECT_FALSE(physics.CheckSphere({}, 2, 1u << 11));
  EXPECT_TRUE(physics.CheckSphere({}, 2, 1u << 10));
}

struct OverlapCase {
  const char* name;
  std::function<void(PhysicsTest&)> build;  // one collider near the origin
  // Returns true when the query found anything.
  std::function<bool(PhysicsWorld&)> query;
  bool expected;
};

class Overlaps : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, TouchingCountsAndAGapDoesNot) {
  GetParam().build(*this);
  EXPECT_EQ(GetParam().query(physics), GetParam().expected);
}

const Quat kTurn = Quat::Euler(0, 0, 45);
void BoxShape(PhysicsTest& t) { t.Box("box", {}, {2, 2, 2}); }
void SphereShape(PhysicsTest& t) { t.Sphere("sphere", {}, 1); }
// The height of 3 includes the round ends, so the tips are at y = 1.5 and -1.5 and the straight
// part runs from -1 to 1.
void CapsuleShape(PhysicsTest& t) { t.Capsule("capsule", {}, 0.5f, 3, 1); }
void HullShape(PhysicsTest& t) {
  GameObject& go = t.world.CreateObject("hull");
  // Scaling the unit cube by 2 puts its faces at 1 and -1, the same as BoxShape, so box, hull and
  // mesh can share the same numbers. This also tests that queries respect the scale.
  go.transform().SetLocalScale({2, 2, 2});
  go.AddComponent<MeshCollider>(CubeMesh(), true);
}
void MeshShape(PhysicsTest& t) {
  GameObject& go = t.world.CreateObject("mesh");
  go.transform().SetLocalScale({2, 2, 2});
  go.AddComponent<MeshCollider>(CubeMesh(), false);
}

auto SphereAt(Vec3 c, float r) {
  // Captures by value, because the function is stored in the case table and runs long after the
  // arguments are gone.
  return [c, r](PhysicsWorld& p) { return !p.OverlapSphere(c, r).empty(); };
}
// Here he holds half extents, so 0.95 means a box 1.9 m wide.
auto BoxAt(Vec3 c, Vec3 he, Quat q = {}) {
  return [c, he, q](PhysicsWorld& p) { return !p.OverlapBox(c, he, q).empty(); };
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Overlaps,
    ::testing::Values(
        OverlapCase{"BoxSphereTouching", BoxShape, SphereAt({1.5f, 0, 0}, 0.5f), true},
        OverlapCase{"BoxSphereGap", BoxShape, SphereAt({1.501f, 0, 0}, 0.5f), false},
        OverlapCase{"BoxSphereNearCorner", BoxShape, SphereAt({1.3f, 1.3f, 0}, 0.4f), false},  // 0.424 from the edge
        OverlapCase{"BoxBoxTurned", BoxShape, BoxAt({2.3f, 0, 0}, {0.95f, 0.95f, 0.5f}, kTurn), true},  // corner reaches 0.96
        OverlapCase{"BoxBoxTurnedGap", BoxShape, BoxAt({2.4f, 0, 0}, {0.95f, 0.95f, 0.5f}, kTurn), false},
        OverlapCase{"SphereSphere", SphereShape, SphereAt({1.4f, 0, 0}, 0.41f), true},
        OverlapCase{"SphereBoxGap", SphereShape, BoxAt({1.2f, 1.2f, 0}, {0.3f, 0.3f, 0.3f}), false},  // corner 1.27 out
        OverlapCase{"SphereBoxHit", SphereShape, BoxAt({1.0f, 1.0f, 0}, {0.3f, 0.3f, 0.3f}), true},
        OverlapCase{"CapsuleSphereAtEnd", CapsuleShape, SphereAt({0, 1.75f, 0}, 0.26f), true},
        OverlapCase{"CapsuleSphereGap", CapsuleShape, SphereAt({0.8f, 1.5f, 0}, 0.2f), false},
        OverlapCase{"CapsuleBoxSide", CapsuleShape, BoxAt({0.9f, 0, 0}, {0.41f, 0.2f, 0.2f}), true},
        OverlapCase{"CapsuleBoxGap", CapsuleShape, BoxAt({0.9f, 0, 0}, {0.39f, 0.2f, 0.2f}), false},
        OverlapCase{"HullSphere", HullShape, SphereAt({1.3f, 0, 0}, 0.31f), true},
        OverlapCase{"HullSphereGap", HullShape, SphereAt({1.3f, 1.3f, 0}, 0.4f), false},
        OverlapCase{"HullBox", HullShape, BoxAt({2.3f, 0, 0}, {0.95f, 0.95f, 0.5f}, kTurn), true},
        OverlapCase{"MeshSphereOnFace", MeshShape, SphereAt({1.3f, 0, 0}, 0.31f), true},
        OverlapCase{"MeshSphereGap", MeshShape, SphereAt({1.3f, 0, 0}, 0.29f), false},
        OverlapCase{"MeshBoxTurned", MeshShape, BoxAt({2.3f, 0, 0}, {0.95f, 0.95f, 0.5f}, kTurn), true},
        OverlapCase{"MeshBoxTurnedGap", MeshShape, BoxAt({2.4f, 0, 0}, {0.95f, 0.95f, 0.5f}, kTurn), false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
