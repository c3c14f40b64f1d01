/*
 * Steps a small physics scene and checks which collision enter events reach the scripts, and with
 * what contact data. Each test starts with a fixed floor and adds balls or a kinematic box, with
 * recorders attached before the steps that matter. The recorders keep the events so they can be
 * examined after stepping. Ignored layers are checked by position as well, since a ball that falls
 * through shows the contact itself is gone.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Collision.h"

namespace stackup::test {
namespace {

// Appends a copy of each event, so the size of hits is the number of enter calls received.
struct Recorder : Behaviour<Recorder> {
  std::vector<Collision> hits;
  void OnCollisionEnter(const Collision& c) override { hits.push_back(c); }
};

class ContactTest : public PhysicsTest {
 public:
  // A centre at y = -0.5 and a height of 1 put the floor's top at y = 0, which the expected
  // heights below rely on.
  ContactTest() { floor = &Box("floor", {0, -0.5f, 0}, {20, 1, 20}); }
  BoxCollider* floor;
};

TEST_F(ContactTest, ALandingIsReportedOnceToBothWithPointsNormalsAndSpeed) {
  Recorder& onFloor = floor->gameObject().AddComponent<Recorder>();
  Rigidbody& ball = Ball("ball", {0, 2, 0}, 0.25f);
  Recorder& onBall = ball.gameObject().AddComponent<Recorder>();
  Steps(100);
  // The ball lies on the floor for the later steps, so a second entry would mean that lasting
  // contact was reported as new. The assert also guards the indexing below.
  ASSERT_EQ(onBall.hits.size(), 1u);
  ASSERT_EQ(onFloor.hits.size(), 1u);
  const Collision& b = onBall.hits[0];
  EXPECT_EQ(b.collider, floor);
  EXPECT_EQ(b.rigidbody, nullptr);
  ASSERT_GE(b.contactCount(), 1);
  EXPECT_NEAR(b.GetContact(0).point.y, 0.0f, 1e-3f);  // on the floor's top
  EXPECT_NEAR(b.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the floor toward the ball
  EXPECT_EQ(b.GetContact(0).otherCollider, floor);
  // Dropped 1.75 m: about 5.9 m/s, the floor's velocity minus the ball's points up.
  EXPECT_GT(b.relativeVelocity.y, 5.0f);
  EXPECT_LT(b.relativeVelocity.y, 6.5f);
  const Collision& f = onFloor.hits[0];
  EXPECT_EQ(f.rigidbody, &ball);
  // The floor's view of the same contact is mirrored: both the normal and the relative velocity
  // change sign.
  EXPECT_NEAR(f.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_LT(f.relativeVelocity.y, -5.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

TEST_F(ContactTest, KinematicBodiesTouchingSceneryReportNothing) {
  GameObject& lift = Object("lift", {0, 0.2f, 0});
  lift.AddComponent<BoxCollider>();
  lift.AddComponent<Rigidbody>().SetIsKinematic(true);
  Recorder& r = lift.AddComponent<Recorder>();
  Steps(5);
  EXPECT_TRUE(r.hits.empty());
}

TEST_F(ContactTest, IgnoredLayersPassThroughEachOther) {
  floor->gameObject().SetLayer(9);
  physics.IgnoreLayerCollision(9, 14);
  Rigidbody& ragdoll = Ball("limb", {0, 1, 0});
  ragdoll.gameObject().SetLayer(14);
  Recorder& r = ragdoll.gameObject().AddComponent<Recorder>();
  Steps(50);
  EXPECT_TRUE(r.hits.empty());
  // The floor's underside is at y = -1, so a centre below -2 means the ball went right through.
  EXPECT_LT(ragdoll.transform().position().y, -2.0f);
  // Asks with the layers swapped, since an ignored pair has no order.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(14, 9));
}

TEST_F(ContactTest, ALayerChangeAtRunTimeTakesEffectAtTheNextStep) {
  Rigidbody& ball = Ball("ball", {0, 0.3f, 0});
  Steps(50);
  ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
  physics.IgnoreLayerCollision(0, 28);
  ball.gameObject().SetLayer(28);
  // A ball at rest may have been put to sleep, and a sleeping body would stay where it is even
  // with nothing to hold it up.
  ball.WakeUp();
  Steps(30);
  EXPECT_LT(ball.transform().position().y, -0.5f);
}

TEST_F(ContactTest, TwoBodiesMeetingAreBothTold) {
  Rigidbody& a = Ball("a", {-2, 3, 0});
  Rigidbody& b = Ball("b", {2, 3, 0});
  a.SetUseGravity(false);
  b.SetUseGravity(false);
  Recorder& ra = a.gameObject().AddComponent<Recorder>();
  Recorder& rb = b.gameObject().AddComponent<Recorder>();
  a.SetVelocity({4, 0, 0});
  b.SetVelocity({-4, 0, 0});
  Steps(40);
  // Counts hits by the other object's name, so that contact with anything else doesn't affect the
  // result.
  auto count = [](const Recorder& r, const char* name) {
    int n = 0;
    for (const auto& c : r.hits) n += c.collider->gameObject().name() == name;
    return n;
  };
  ASSERT_EQ(count(ra, "b"), 1);
  ASSERT_EQ(count(rb, "a"), 1);
  for (const auto& c : ra.hits)
    if (c.collider->gameObject().name() == std::string("b")) {
      EXPECT_NEAR(c.GetContact(0).normal.x, -1.0f, 0.05f);  // from b toward a
      // The other body's velocity minus one's own: -4 - 4 = -8 as seen by a.
      EXPECT_NEAR(c.relativeVelocity.x, -8.0f, 0.5f);
    }
}

}  // namespace
}  // namespace stackup::test
