// The physics backend names bodies, objects and joints by slot handles: after a removal the
// slot is reused at once, and the old handle must reach nothing, not the new occupant.
#include <gtest/gtest.h>

#include "engine/physics/bullet/BulletScene.h"

namespace stackup::bullet {
namespace {

BodyChild Box() {
  BodyChild c;
  c.shape.type = ShapeType::Box;
  c.shape.halfExtents = {0.5f, 0.5f, 0.5f};
  return c;
}

TEST(BulletSceneHandles, AStaleBodyHandleReachesNothing) {
  BulletScene scene;
  const BodyChild child = Box();
  const BulletScene::Id first = scene.AddBody(BodySpec{}, std::span(&child, 1), Pose{{0, 5, 0}, {}});
  scene.RemoveBody(first);
  const BulletScene::Id second = scene.AddBody(BodySpec{}, std::span(&child, 1), Pose{{0, 5, 0}, {}});
  ASSERT_EQ(second.index, first.index) << "the freed slot is reused";
  ASSERT_NE(second, first);

  scene.SetLinearVelocity(first, {7, 0, 0});
  scene.TeleportBody(first, Pose{{40, 0, 0}, {}});
  scene.RemoveBody(first);  // must not remove the new body
  EXPECT_EQ(scene.LinearVelocity(second), (Vec3{0, 0, 0}));
  EXPECT_EQ(scene.BodyPose(second).position, (Vec3{0, 5, 0}));
  EXPECT_EQ(scene.LinearVelocity(first), (Vec3{0, 0, 0}));

  scene.SetLinearVelocity(second, {1, 0, 0});
  EXPECT_EQ(scene.LinearVelocity(second), (Vec3{1, 0, 0}));
}

TEST(BulletSceneHandles, AStaleObjectOrJointHandleIsIgnored) {
  BulletScene scene;
  ObjectSpec wall;
  wall.shape = Box().shape;
  const BulletScene::Id a = scene.AddObject(wall);
  scene.RemoveObject(a);
  const BulletScene::Id b = scene.AddObject(wall);
  ASSERT_EQ(b.index, a.index);
  scene.RemoveObject(a);  // stale: the new object stays
  scene.SetObjectPose(a, Pose{{9, 9, 9}, {}});
  const std::optional<StockRayHit> hit = scene.StockRaycast({0, 5, 0}, {0, -5, 0});
  EXPECT_TRUE(hit.has_value()) << "the object in the slot was removed through an old handle";

  const BodyChild child = Box();
  JointFrames frames;
  frames.bodyA = scene.AddBody(BodySpec{}, std::span(&child, 1), Pose{{0, 5, 0}, {}});
  frames.inB = Pose{{0, 5, 0}, {}};  // pinned where it is
  const BulletScene::Id hinge = scene.AddHinge(frames, false, 0, 0);
  scene.RemoveJoint(hinge);
  const BulletScene::Id again = scene.AddHinge(frames, false, 0, 0);
  ASSERT_EQ(again.index, hinge.index);
  EXPECT_EQ(scene.HingeAngle(hinge), 0.0f);
  scene.RemoveJoint(hinge);  // stale: the new hinge still holds the body
  scene.Step(0.5f);
  EXPECT_NEAR(scene.BodyPose(frames.bodyA).position.y, 5.0f, 0.05f) << "the hinge was removed through an old handle";
}

}  // namespace
}  // namespace stackup::bullet
