// Loose props: asleep until knocked, awake under physics, and back to sleep at the first of
// their one-second checks at which they are still and more than a second has passed since
// the knock. A prop that ignores collisions stays asleep when something lands on it; the
// disabler turns props into scenery.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/Props.h"
#include "game/equipment/PropsDisabler.h"
#include "tests/game/equipment/PropsScene.h"

namespace stackup::test {
namespace {

class LooseProps : public PropsScene {
 protected:
  Props& Prop(const Vec3& at, bool noInfluence = false, Transform* parent = nullptr) {
    auto scope = world.Construct();
    GameObject& o = world.CreateObject("chair", parent);
    o.transform().SetPosition(at);
    o.SetLayer(world.layers().NameToLayer("Props"));
    o.AddComponent<BoxCollider>(Vec3{}, Vec3{0.45f, 0.9f, 0.45f});
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.SetMass(4);
    Props& p = o.AddComponent<Props>();
    p.rb = &body;
    p.NoInfluence = noInfluence;
    return p;
  }
};

TEST_F(LooseProps, AKnockWakesItAndItSleepsAgainAtTheFirstCheckPastOneSecond) {
  Floor();
  Props& prop = Prop({0, 0.45f, 0});
  Frames(2);
  ASSERT_TRUE(prop.rb->isKinematic()) << "a prop starts asleep";
  prop.KnockBack();
  Frames(1);
  EXPECT_FALSE(prop.rb->isKinematic());
  // Resting on the floor it is still at once; at the check 1 s after the knock exactly 1 s
  // has passed, which is not more than 1 s, so it sleeps at the next check, 2 s after.
  Frames(63);  // 1 s after the knock: the first check
  EXPECT_FALSE(prop.rb->isKinematic()) << "asleep at the check exactly 1 s after the knock";
  Frames(63);
  EXPECT_FALSE(prop.rb->isKinematic()) << "asleep between its checks";
  Frames(1);  // 2 s after the knock
  EXPECT_TRUE(prop.rb->isKinematic()) << "still awake at the check 2 s after the knock";
}

TEST_F(LooseProps, ATumblingPropStaysAwakeUntilItHasComeToRest) {
  Floor();
  Props& prop = Prop({0, 0.45f, 0});
  Frames(2);
  prop.KnockBack();
  prop.rb->SetVelocity({6, 4, 0});
  prop.rb->SetAngularVelocity({0, 0, 8});
  Frames(1);
  const Vec3 start = prop.transform().position();
  float asleepAt = -1;
  for (int f = 1; f <= 8 * 64 && asleepAt < 0; ++f) {
    Frames(1);
    if (prop.rb->isKinematic()) asleepAt = static_cast<float>(f + 1) / 64.0f;
  }
  ASSERT_GT(asleepAt, 0.0f) << "never went back to sleep";
  EXPECT_GT(Distance(prop.transform().position(), start), 0.5f) << "the prop did not tumble";
  // It sleeps only on a check (whole seconds after the knock) and only once at rest.
  EXPECT_NEAR(asleepAt - static_cast<float>(static_cast<int>(asleepAt + 0.5f)), 0.0f, 1e-4f);
  EXPECT_LT(prop.rb->velocity().Magnitude(), 0.1f);
}

TEST_F(LooseProps, SomethingLandingOnItWakesItUnlessItIgnoresCollisions) {
  Floor();
  Props& plain = Prop({-2, 0.45f, 0});
  Props& deaf = Prop({2, 0.45f, 0}, true);
  for (float x : {-2.0f, 2.0f}) {
    GameObject& box = world.CreateObject("falling");
    box.transform().SetPosition({x, 2.0f, 0});
    box.AddComponent<BoxCollider>(Vec3{}, Vec3{0.3f, 0.3f, 0.3f});
    box.AddComponent<Rigidbody>().SetMass(2);
  }
  Seconds(1.0f);
  EXPECT_FALSE(plain.rb->isKinematic()) << "a landing box did not wake the prop";
  EXPECT_TRUE(deaf.rb->isKinematic()) << "NoInfluence was woken by a collision";
}

TEST_F(LooseProps, TheDisablerTurnsItsPropsIntoScenery) {
  GameObject* room = nullptr;
  {
    auto scope = world.Construct();
    room = &world.CreateObject("room");
    room->AddComponent<PropsDisabler>().DisableProps = true;
    Prop({0, 0.45f, 0}, false, &room->transform());
  }
  Frames(1);
  GameObject* chair = world.Find("chair");
  ASSERT_NE(chair, nullptr);
  EXPECT_EQ(chair->GetComponent<Props>(), nullptr);
  EXPECT_EQ(chair->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(chair->GetComponent<BoxCollider>(), nullptr) << "the scenery lost its collider";
}

}  // namespace
}  // namespace stackup::test
