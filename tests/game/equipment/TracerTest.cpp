// The visible bullet: it flies on every peer, whoever fired, pushes loose props, and only a
// wall or its time limit takes it back.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/BulletScriptPlayer.h"
#include "game/equipment/Props.h"
#include "game/shared/SimplePool.h"
#include "tests/game/equipment/GunFixture.h"

namespace stackup::test {
namespace {

class TracerTest : public GunTest {
 protected:
  // A tracer sent off the way an avatar's remote shot sends one: from the pool, at a muzzle.
  GameObject& Launch(const Vec3& from) {
    GameObject* tracer = SimplePool::GiveObj(world, 3);
    EXPECT_NE(tracer, nullptr);
    tracer->transform().SetPositionAndRotation(from, Quat::Identity());
    tracer->SetActive(true);
    return *tracer;
  }
  // A loose prop whose near face is `face` m ahead of the origin along +z, 2 m up.
  Rigidbody& Prop(float face) {
    GameObject& o = world.CreateObject("Chair");
    o.transform().SetPosition({0, 2, face + 0.25f});
    o.SetLayer(world.layers().NameToLayer("Props"));
    o.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 0.5f, 0.5f});
    auto& body = o.AddComponent<Rigidbody>();
    o.AddComponent<Props>();
    physics->SyncTransforms();
    return body;
  }
};

TEST_F(TracerTest, AnyShootersTracerFlingsALoosePropAndFliesOn) {
  Rigidbody& prop = Prop(2.0f);
  GameObject& tracer = Launch({0, 2, 0});
  Frame();  // 0 -> 1.5625 m: nothing within 1 m yet
  EXPECT_EQ(prop.velocity(), Vec3{});
  Frame();  // the look-ahead from 1.5625 m meets the face at 2 m
  EXPECT_LT(Distance(prop.velocity(), Vec3{0, 5, 10}), 1e-5f);
  EXPECT_TRUE(tracer.activeSelf()) << "props do not stop it";
  Frame();
  EXPECT_GT(prop.velocity().y, 5.0f) << "the push of 100 up and forward acts in the next step";
}

TEST_F(TracerTest, AWallTakesItBackInTheFrameItIsSeen) {
  Box({0, 2, 2.5f}, {3, 3, 0.2f}, "Wall", "Wall");
  physics->SyncTransforms();
  GameObject& tracer = Launch({0, 2, 0});
  Frame();
  EXPECT_TRUE(tracer.activeSelf());
  Frame();  // from 1.5625 m the wall at 2.4 m is within reach
  EXPECT_FALSE(tracer.activeSelf());
  EXPECT_EQ(tracer.transform().parent(), &pool->transform());
}

TEST_F(TracerTest, OtherwiseItReturnsWhenItsTimeIsUp) {
  GameObject& tracer = Launch({0, 50, 0});
  const float life = tracer.GetComponent<BulletScriptPlayer>()->destroyAfter;
  ASSERT_FLOAT_EQ(life, 0.45f);  // 28.8 frames: back in the 29th
  Frames64(28);
  EXPECT_TRUE(tracer.activeSelf());
  Frame();
  EXPECT_FALSE(tracer.activeSelf());
}

}  // namespace
}  // namespace stackup::test
