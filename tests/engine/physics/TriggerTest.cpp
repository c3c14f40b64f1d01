#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/Collision.h"

namespace stackup::test {
namespace {

// Writes down every trigger and contact event its object receives.
struct Probe : Behaviour<Probe> {
  std::vector<std::string> events;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override { events.push_back("hit " + c.collider->gameObject().name()); }
};

using Events = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 public:
  TriggerTest() {
    zone = &Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    zoneProbe = &zone->gameObject().AddComponent<Probe>();
  }
  // A weightless ball that sits still where it is put.
  Rigidbody& StillBall(const char* name, const Vec3& at) {
    Rigidbody& rb = Ball(name, at);
    rb.SetUseGravity(false);
    return rb;
  }
  BoxCollider* zone;
  Probe* zoneProbe;
};

TEST_F(TriggerTest, ABodyPassingThroughEntersAndLeavesAndBothSidesHear) {
  Rigidbody& ball = StillBall("ball", {0, 3, 0});
  Probe& ballProbe = ball.gameObject().AddComponent<Probe>();
  ball.SetVelocity({0, -5, 0});
  Steps(20);  // 2 m down: inside
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
  EXPECT_EQ(ballProbe.events, Events{"enter zone"});
  Steps(40);  // out below
  EXPECT_EQ(zoneProbe->events, (Events{"enter ball", "exit ball"}));
  EXPECT_EQ(ballProbe.events, (Events{"enter zone", "exit zone"}));
}

TEST_F(TriggerTest, StayingInsideEntersOnce) {
  StillBall("ball", {0, 0.2f, 0});
  Steps(30);
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
}

TEST_F(TriggerTest, DestroyedInsideSendsNoLeave) {
  Rigidbody& ball = StillBall("ball", {0, 0, 0});
  Steps(2);
  world.Destroy(ball.gameObject());
  Steps(5);
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
}

TEST_F(TriggerTest, DeactivatedInsideSendsNoLeaveAndEntersAgainWhenBack) {
  Rigidbody& ball = StillBall("ball", {0, 0, 0});
  Steps(2);
  ball.gameObject().SetActive(false);
  Steps(5);
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
  ball.gameObject().SetActive(true);
  Steps(2);
  EXPECT_EQ(zoneProbe->events, (Events{"enter ball", "enter ball"}));
}

TEST_F(TriggerTest, ColliderDisabledInsideSendsNoLeave) {
  Rigidbody& ball = StillBall("ball", {0, 0, 0});
  Steps(2);
  ball.gameObject().GetComponent<Collider>()->SetEnabled(false);
  Steps(5);
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
}

TEST_F(TriggerTest, TriggerSwitchedOffTellsNobody) {
  StillBall("ball", {0, 0, 0});
  Steps(2);
  zone->SetEnabled(false);
  Steps(3);
  zone->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(zoneProbe->events, (Events{"enter ball", "enter ball"}));
}

TEST_F(TriggerTest, TriggersDoNotEnterTriggers) {
  BoxCollider& other = Box("other", {0.5f, 0, 0}, {1, 1, 1});
  other.SetIsTrigger(true);
  Rigidbody& rb = other.gameObject().AddComponent<Rigidbody>();
  rb.SetIsKinematic(true);
  Steps(3);
  EXPECT_TRUE(zoneProbe->events.empty());
}

TEST_F(TriggerTest, KinematicAndSceneryCollidersMovedInCount) {
  GameObject& cart = Object("cart", {5, 0, 0});
  cart.AddComponent<BoxCollider>();
  cart.AddComponent<Rigidbody>().SetIsKinematic(true);
  BoxCollider& crate = Box("crate", {-5, 0, 0}, {1, 1, 1});
  Steps(1);
  cart.transform().SetPosition({0.5f, 0, 0});
  crate.transform().SetPosition({-0.5f, 0, 0});
  Steps(2);
  EXPECT_EQ(zoneProbe->events, (Events{"enter cart", "enter crate"}));
}

TEST_F(TriggerTest, AProbeOnABodyIgnoresThatBodyButSeesTheFloor) {
  Box("floor", {0, -10.5f, 0}, {20, 1, 20});
  GameObject& player = Object("player", {0, -8.5f, 0});
  player.AddComponent<CapsuleCollider>(Vec3{}, 0.5f, 2.0f);
  player.AddComponent<Rigidbody>().SetFreezeRotation(true);
  GameObject& feet = world.CreateObject("feet", &player.transform());
  feet.transform().SetLocalPosition({0, -1, 0});
  feet.AddComponent<BoxCollider>(Vec3{}, Vec3{0.6f, 0.3f, 0.6f}).SetIsTrigger(true);
  Probe& probe = feet.AddComponent<Probe>();
  Steps(20);
  EXPECT_EQ(probe.events, Events{"enter floor"});
}

TEST_F(TriggerTest, TheLayerMatrixSilencesTriggers) {
  physics.IgnoreLayerCollision(0, 27);
  Rigidbody& ball = StillBall("ball", {0, 0, 0});
  ball.gameObject().SetLayer(27);
  Steps(3);
  EXPECT_TRUE(zoneProbe->events.empty());
  // A standing body turned downed (another layer) is seen at the next step.
  ball.gameObject().SetLayer(28);
  Steps(2);
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
}

TEST_F(TriggerTest, EventsComeFromTheStepWithTheNewFixedStepToo) {
  world.time().SetFixedDeltaTime(0.006f);
  Rigidbody& ball = StillBall("ball", {0, 1.3f, 0});
  ball.SetVelocity({0, -1, 0});
  // 0.3 m to the top face (plus the ball's radius): 0.05 m in ~8 steps of 6 ms.
  int steps = 0;
  while (zoneProbe->events.empty() && steps < 200) {
    world.Step(0.006f);
    ++steps;
  }
  EXPECT_GE(steps, 5);
  EXPECT_LE(steps, 12);
}

TEST_F(TriggerTest, AColliderWhoseShapeChangesInsideStaysInsideWithoutNewEvents) {
  Rigidbody& ball = StillBall("ball", {0, 0, 0});
  Probe& ballProbe = ball.gameObject().AddComponent<Probe>();
  Steps(2);
  // A new shape gives the collider a new record; it is still the same collider, still inside.
  ball.gameObject().GetComponent<SphereCollider>()->SetRadius(0.3f);
  Steps(3);
  EXPECT_EQ(zoneProbe->events, Events{"enter ball"});
  EXPECT_EQ(ballProbe.events, Events{"enter zone"});
  // And it leaves as itself.
  ball.transform().SetPosition({0, 5, 0});
  Steps(2);
  EXPECT_EQ(zoneProbe->events, (Events{"enter ball", "exit ball"}));
}

// On its object's first trigger entry, switches one collider off and makes another: the new
// collider takes the freed record slot while that step's events are still going out.
struct SlotReuser : Behaviour<SlotReuser> {
  Collider* leaving = nullptr;
  std::function<void()> makeNewcomer;
  void OnTriggerEnter(Collider&) override {
    if (!leaving) return;
    leaving->SetEnabled(false);
    leaving = nullptr;
    makeNewcomer();
  }
};

TEST_F(TriggerTest, AnEventForACollidersOldSlotNeverReachesTheColliderNowInIt) {
  StillBall("first", {0, 0, 0});
  Rigidbody& second = StillBall("second", {0.5f, 0, 0});
  SlotReuser& reuser = zone->gameObject().AddComponent<SlotReuser>();
  reuser.leaving = second.gameObject().GetComponent<Collider>();
  reuser.makeNewcomer = [this] { Sphere("newcomer", {50, 0, 0}, 0.25f); };
  Steps(3);
  // The pending entry of "second" names a record that is gone: nobody hears it, and the
  // newcomer far away is not taken for it.
  EXPECT_EQ(zoneProbe->events, Events{"enter first"});
}

}  // namespace
}  // namespace stackup::test
