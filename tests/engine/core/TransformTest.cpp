#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public test::WorldTest {
 protected:
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  TransformTest() {
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
  }
};

TEST_F(TransformTest, WorldPoseComposesParentPoseAndScale) {
  Transform& c = child.transform();
  ExpectNear(c.position(), {3, 0, 0});
  ExpectNear(c.forward(), {1, 0, 0});
  ExpectNear(c.lossyScale(), {2, 2, 2});
  ExpectNear(parent.transform().TransformPoint({0, 0, 1}), {3, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1});
  ExpectNear(parent.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  ExpectNear(parent.transform().TransformVector({0, 0, 1}), {2, 0, 0});
  // Moving the parent moves the child, and the child's version changes so caches refresh.
  const auto v = c.version();
  parent.transform().SetPosition({0, 5, 0});
  ExpectNear(c.position(), {2, 5, 0});
  EXPECT_NE(c.version(), v);
}

TEST_F(TransformTest, SettingWorldPoseUnderAParentAndReparenting) {
  Transform& c = child.transform();
  c.SetPosition({1, 0, 4});
  ExpectNear(c.localPosition(), {-2, 0, 0});  // 4 m to the parent's left, halved by its scale
  c.SetRotation(Quat::Identity());
  ExpectNear(c.forward(), {0, 0, 1});
  c.SetParent(nullptr);  // keeps the world pose
  ExpectNear(c.position(), {1, 0, 4});
  ExpectNear(c.lossyScale(), {2, 2, 2});
  c.SetParent(&parent.transform(), false);  // keeps the local pose
  ExpectNear(c.localPosition(), {1, 0, 4});
  // No cycles.
  EXPECT_FALSE(parent.transform().SetParent(&c));
  EXPECT_EQ(&parent.transform().root(), &parent.transform());
  EXPECT_EQ(parent.transform().Find("child"), &c);
  EXPECT_EQ(parent.transform().Find("nobody"), nullptr);
}

// A parent that neither turns nor scales takes a shorter way through the pose formulas; a
// parent that only scales, or only barely turns, must not.
struct ParentPose {
  const char* name;
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  Vec3 childLocal;  // of the child set to world (3, 4, 5) facing +x
};

class TransformUnderParent : public test::WorldTest, public ::testing::WithParamInterface<ParentPose> {};

TEST_P(TransformUnderParent, WorldPoseSetUnderTheParentIsKeptAndLocalFollowsIt) {
  const ParentPose& c = GetParam();
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPositionAndRotation(c.position, c.rotation);
  parent.transform().SetLocalScale(c.scale);
  Transform& t = world.CreateObject("child", &parent.transform()).transform();
  t.SetPositionAndRotation({3, 4, 5}, Quat::Euler(0, 90, 0));
  ExpectNear(t.localPosition(), c.childLocal);
  ExpectNear(t.position(), {3, 4, 5});
  ExpectNear(t.forward(), {1, 0, 0});
  // And back: a local pose shows in the world through the parent.
  t.SetLocalPosition(c.childLocal);
  ExpectNear(t.position(), {3, 4, 5});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformUnderParent,
    ::testing::Values(ParentPose{"unturned", {1, 1, 1}, Quat::Identity(), {1, 1, 1}, {2, 3, 4}},
                      ParentPose{"scaled_only", {1, 1, 1}, Quat::Identity(), {2, 1, 0.5f}, {1, 3, 8}},
                      ParentPose{"turned_only", {1, 1, 1}, Quat::Euler(0, 90, 0), {1, 1, 1}, {-4, 3, 2}},
                      ParentPose{"barely_turned", {0, 0, 0}, Quat::Euler(0, 0.01f, 0), {1, 1, 1}, {2.99913f, 4, 5.00052f}}),
    [](const auto& p) { return std::string(p.param.name); });

// A world pose set on a transform whose pose was current reads back exactly as set, its
// children follow it, and it still follows its parent afterwards.
TEST_F(TransformTest, AWorldPoseSetReadsBackAsSetAndChildrenFollow) {
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPositionAndRotation({1.3f, 0.7f, -2.1f}, Quat::Euler(10, 37, 5));
  parent.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  Transform& t = world.CreateObject("child", &parent.transform()).transform();
  Transform& grandchild = world.CreateObject("grandchild", &t).transform();
  grandchild.SetLocalPosition({0, 0, 1});
  ExpectNear(grandchild.position(), t.position() + t.forward() * 1.5f);  // every pose current
  const std::uint32_t before = t.version(), below = grandchild.version();
  const Vec3 p{3.1f, 4.7f, 5.3f};
  t.SetPosition(p);
  EXPECT_EQ(t.position(), p);
  EXPECT_GT(t.version(), before);
  EXPECT_GT(grandchild.version(), below);
  ExpectNear(grandchild.position(), p + t.forward() * 1.5f);
  const Quat q = Quat::Euler(0, 90, 0);
  t.SetRotation(q);
  EXPECT_EQ(t.rotation(), q.Normalized());
  ExpectNear(grandchild.position(), p + Vec3{1.5f, 0, 0});
  parent.transform().SetPosition(parent.transform().position() + Vec3{0, 2, 0});
  ExpectNear(t.position(), p + Vec3{0, 2, 0});
  ExpectNear(t.forward(), {1, 0, 0});
}

TEST_F(TransformTest, LookAtAndRotate) {
  GameObject& eye = world.CreateObject("eye");
  eye.transform().LookAt({0, -1, 1});
  EXPECT_NEAR(eye.transform().eulerAngles().x, 45, 1e-3f);
  eye.transform().SetRotation(Quat::Identity());
  eye.transform().Rotate({0, 90, 0});
  ExpectNear(eye.transform().forward(), {1, 0, 0});
  eye.transform().Translate({0, 0, 2});
  ExpectNear(eye.transform().position(), {2, 0, 0});
  eye.transform().Translate({0, 0, 2}, Space::World);
  ExpectNear(eye.transform().position(), {2, 0, 2});
}

}  // namespace
}  // namespace stackup
