#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace stackup::test {
namespace {

constexpr int kPlayerLayer = 8;

// Walks a capsule forward with a force each physics step. With `nudge` set it does what the
// game's controller does at a stair: when an ankle-high ray meets something close ahead and a
// knee-high ray does not, it hops the body up once.
struct Walker : Behaviour<Walker> {
  Rigidbody* body = nullptr;
  bool nudge = false;
  int nudges = 0;
  float cooldown = 0;
  void FixedUpdate() override {
    body->AddForce({900, 0, 0});
    cooldown -= world().time().deltaTime();
    if (!nudge || cooldown > 0) return;
    PhysicsWorld& p = *world().Get<PhysicsWorld>();
    const Vec3 feet = transform().position() - Vec3{0, 1, 0};
    const std::uint32_t notMe = ~(1u << kPlayerLayer);
    const bool blocked = p.Raycast(feet + Vec3{0, 0.05f, 0}, {1, 0, 0}, 0.6f, notMe).has_value();
    const bool clear = !p.Raycast(feet + Vec3{0, 0.35f, 0}, {1, 0, 0}, 0.6f, notMe).has_value();
    if (blocked && clear) {
      body->AddForce({0, 3.0f, 0}, ForceMode::VelocityChange);
      cooldown = 0.3f;
      ++nudges;
    }
  }
};

class StepUpTest : public PhysicsTest {
 public:
  StepUpTest() {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("step", {4, 0.1f, 0}, {4, 0.2f, 4});  // 0.2 m high, from x = 2 to x = 6
    GameObject& player = Object("player", {0, 1, 0}, {}, kPlayerLayer);
    player.AddComponent<CapsuleCollider>(Vec3{}, 0.4f, 2.0f);
    body = &player.AddComponent<Rigidbody>();
    body->SetMass(70);
    body->SetDrag(2);
    body->SetFreezeRotation(true);
    walker = &player.AddComponent<Walker>();
    walker->body = body;
  }
  Rigidbody* body;
  Walker* walker;
};

TEST_F(StepUpTest, PushingAloneDoesNotClimbTheStep) {
  Steps(150);
  EXPECT_LT(body->transform().position().x, 2.0f);
  EXPECT_NEAR(body->transform().position().y, 1.0f, 0.03f);
}

TEST_F(StepUpTest, AnUpwardNudgeAtTheStepGetsTheBodyOnTop) {
  walker->nudge = true;
  Steps(80);  // reaches the step after about 0.9 s; the step ends at x = 6
  EXPECT_GE(walker->nudges, 1);
  EXPECT_GT(body->transform().position().x, 3.0f);
  EXPECT_LT(body->transform().position().x, 6.0f);
  EXPECT_NEAR(body->transform().position().y, 1.2f, 0.05f);  // standing on the step
}

}  // namespace
}  // namespace stackup::test
