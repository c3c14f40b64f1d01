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
