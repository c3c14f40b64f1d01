// The detection volume and the collider sort with real colliders and trigger events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/shared/DetectObstruction.h"
#include "game/shared/DistanceComparers.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// Fixture for volumes driven by real overlap events instead of direct calls. Bodies are moved by
// setting their transform, and the volume learns of it when the physics steps run, so each test
// steps before it reads the result.
class DetectionVolumePhysicsTest : public test::WorldTest {
 protected:
  // The physics world goes in before any test body runs, so it is there before the first collider
  // is added.
  DetectionVolumePhysicsTest() { world.Install(std::make_unique<PhysicsWorld>(world)); }

  // A 2 m trigger cube at the origin collecting `tag`.
  DetectObstruction& Zone(const std::string& tag) {
    GameObject& go = world.CreateObject("zone");
    // The scope holds back waking until the function returns, so the tag set below is already in
    // place when the volume wakes.
    auto construct = world.Construct();
    go.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 2, 2}).SetIsTrigger(true);
    DetectObstruction& v = go.AddComponent<DetectObstruction>();
    v.ObjectTagName = tag;
    return v;
  }
  // A kinematic body at x with two box colliders side by side on its own object.
  GameObject& TwoBoxBody(float x, const std::string& tag) {
    GameObject& go = world.CreateObject("body");
    go.SetTag(tag);
    go.transform().SetPosition({x, 0, 0});
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    // The boxes span -0.5 to -0.1 and 0.1 to 0.5 around the body. The gap between them lets one
    // leave the zone while the other still overlaps it.
    go.AddComponent<BoxCollider>(Vec3{-0.3f, 0, 0}, Vec3{0.4f, 0.4f, 0.4f});
    go.AddComponent<BoxCollider>(Vec3{0.3f, 0, 0}, Vec3{0.4f, 0.4f, 0.4f});
    return go;
  }
  // A physics step takes two frames here, so Steps(2) runs four.
  void Steps(int n) { Frames(2 * n); }
};

TEST_F(DetectionVolumePhysicsTest, TwoCollidersEnteringListTheBodyOnceAndTheFirstToLeaveRemovesIt) {
  DetectObstruction& zone = Zone("Player");
  GameObject& body = TwoBoxBody(5, "Player");
  Steps(2);
  EXPECT_FALSE(zone.Obstruction);

  body.transform().SetPosition({0, 0, 0});  // both boxes inside
  Steps(2);
  ASSERT_EQ(zone.Object.size(), 1u);
  EXPECT_EQ(zone.count, 1.0f);
  EXPECT_TRUE(zone.Obstruction);

  // The zone ends at x = 1. The left box now covers 0.8 to 1.2 and still straddles that face; the
  // right one covers 1.4 to 1.8. The single leave event removes the whole body, because entries
  // are kept per object and not counted per collider.
  body.transform().SetPosition({1.3f, 0, 0});  // the right box is out, the left one still in
  Steps(2);
  EXPECT_TRUE(zone.Object.empty());
  EXPECT_FALSE(zone.Obstruction);
}

TEST_F(DetectionVolumePhysicsTest, TriggersAndOtherTagsAreNotCollected) {
  DetectObstruction& zone = Zone("Player");
  // Each candidate fails on one point only: this body is solid but wrongly tagged, while the
  // sensor has the right tag but is itself a trigger.
  GameObject& other = TwoBoxBody(0, "enemy");
  GameObject& sensor = world.CreateObject("sensor");
  sensor.SetTag("Player");
  sensor.AddComponent<SphereCollider>(Vec3{}, 0.3f).SetIsTrigger(true);
  Steps(2);
  EXPECT_FALSE(zone.Obstruction);
  EXPECT_TRUE(zone.Object.empty());
  (void)other;
}

TEST_F(DetectionVolumePhysicsTest, ABodyDestroyedInsideSendsNoLeaveAndOnlyValidationDropsIt) {
  DetectObstruction& validated = Zone("Player");  // validation forced on for players
  DetectObstruction& plain = Zone("Wall");
  GameObject& player = TwoBoxBody(0, "Player");
  GameObject& crate = TwoBoxBody(0, "Wall");
  Steps(2);
  ASSERT_TRUE(validated.Obstruction);
  ASSERT_TRUE(plain.Obstruction);

  // Both zones sit at the origin and both bodies overlap both of them, so the tag alone decides
  // which zone lists which body.
  world.Destroy(player);
  world.Destroy(crate);
  Steps(2);
  EXPECT_FALSE(validated.Obstruction);
  EXPECT_TRUE(validated.Object.empty());
  EXPECT_TRUE(plain.Obstruction);  // stays occupied by an object that no longer exists
  ASSERT_EQ(plain.Object.size(), 1u);
  // The entry is a handle that reads null once its object is destroyed; the list keeps its length.
  EXPECT_EQ(plain.Object[0].get(), nullptr);
}

TEST_F(DetectionVolumePhysicsTest, ColliderSorterOrdersByDistanceOfTheirObjects) {
  Transform& target = world.CreateObject("squad-mate").transform();
  std::vector<Collider*> found;
  for (const float d : {5.0f, 2.0f, 9.0f}) {
    GameObject& go = world.CreateObject("hostile");
    go.transform().SetPosition({0, 0, d});
    found.push_back(&go.AddComponent<SphereCollider>(Vec3{}, 0.5f));
  }
  // The sorter serves std::sort as a "less than" test, while its Compare, used below, gives a
  // three-way result with 0 for a tie.
  std::sort(found.begin(), found.end(), ColliderSorter(target));
  std::vector<float> order;
  for (const Collider* c : found) order.push_back(c->transform().position().z);
  EXPECT_EQ(order, (std::vector<float>{2, 5, 9}));
  EXPECT_EQ(ColliderSorter(target).Compare(*found[0], *found[0]), 0);
}

}  // namespace
}  // namespace stackup
