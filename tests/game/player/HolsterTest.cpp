// The holster family: when the gun goes, when the gadget rig shows, when the gun comes back;
// the reschedule rule; the delayed hand animation; the lock while down.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/player/HolsterPlan.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

// When, after a call at time 0, the gun was first hidden, the rig first shown, and the gun
// shown again (each empty if it never happened within the watch).
struct Timeline {
  std::optional<float> gunHidden, rigShown, gunBack;
  int returns = 0;
};

class HolsterTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SpawnPlayer();
  }

  bool GunOut() const { return gun->activeSelf(); }
  bool RigShown() const { return player->Gadgets->activeSelf(); }

  // Watch `seconds` in frames of kExactFrame, `then` run at `at` seconds if given.
  Timeline Watch(float seconds, float at = -1.0f, const std::function<void()>& then = {}) {
    Timeline t;
    bool wasOut = GunOut();
    auto sample = [&](float now) {
      if (!GunOut() && !t.gunHidden) t.gunHidden = now;
      if (RigShown() && !t.rigShown) t.rigShown = now;
      if (GunOut() && !wasOut) {
        ++t.returns;
        t.gunBack = now;
      }
      wasOut = GunOut();
    };
    sample(0.0f);
    bool done = at < 0.0f;
    const int frames = static_cast<int>(seconds / kExactFrame);
    for (int i = 1; i <= frames; ++i) {
      const float before = static_cast<float>(i - 1) * kExactFrame;
      if (!done && before >= at - 1e-6f) {
        then();
        done = true;
      }
      world.Step(kExactFrame);
      sample(static_cast<float>(i) * kExactFrame);
    }
    return t;
  }
};

void ExpectAt(const std::optional<float>& seen, std::optional<float> expected, const char* what, const char* op) {
  if (!expected) {
    EXPECT_FALSE(seen.has_value()) << op << ": " << what << " should not happen";
    return;
  }
  ASSERT_TRUE(seen.has_value()) << op << ": " << what << " never happened";
  // Due calls fire in the first frame whose time reaches them.
  EXPECT_GE(*seen, *expected - 1e-4f) << op << ": " << what;
  EXPECT_LE(*seen, *expected + kExactFrame + 1e-4f) << op << ": " << what;
}

TEST_F(HolsterTest, EachCallHidesShowsAndReturnsOnItsSchedule) {
  const float t = 1.0f;
  struct Case {
    HolsterOp op;
    std::optional<float> gunHidden, rigShown, gunBack;
  };
  const Case cases[] = {
      {HolsterOp::HolsterWeapon, 0.5f, 0.5f, t + 0.5f},
      {HolsterOp::HolsterWeaponDelayed, 0.5f, std::nullopt, t + 0.5f},
      {HolsterOp::HolsterWeaponNoGadget, 0.0f, std::nullopt, t},
      {HolsterOp::HolsterWeaponNoDelay, 0.0f, 0.0f, t},
      {HolsterOp::HolsterCommand, 0.0f, 0.0f, t},
      {HolsterOp::HolsterInfinitely, 0.5f, 0.5f, std::nullopt},
      {HolsterOp::HolsterInfinitely_NoGadget, 0.5f, std::nullopt, std::nullopt},
      {HolsterOp::HolsterNoTimer_Instant, 0.0f, 0.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    const char* name = PlanOf(c.op).name.data();
    player->UnHolster();
    player->CancelInvoke();
    ASSERT_TRUE(GunOut());
    ASSERT_FALSE(RigShown());
    player->ApplyHolster(c.op, t);
    EXPECT_TRUE(player->IsAction) << name;
    const Timeline seen = Watch(4.0f);
    ExpectAt(seen.gunHidden, c.gunHidden, "gun hidden", name);
    ExpectAt(seen.rigShown, c.rigShown, "rig shown", name);
    ExpectAt(seen.gunBack, c.gunBack, "gun back", name);
    EXPECT_EQ(player->IsAction, !c.gunBack.has_value()) << name << ": the lock lasts until the gun is back";
  }
}

TEST_F(HolsterTest, TwoCallsInARowGiveOneReturnAtTheLaterTime) {
  player->HolsterWeapon(2.0f);  // back at 2.5 s
  const Timeline seen = Watch(5.0f, 0.25f, [&] { player->HolsterWeapon(0.5f); });  // back at 0.25 + 1.0
  EXPECT_EQ(seen.returns, 1);
  ExpectAt(seen.gunBack, 1.25f, "gun back", "second call");
}

TEST_F(HolsterTest, AnInfiniteHolsterLeavesAnEarlierReturnPending) {
  // Rescheduling touches only the names the second call schedules, so the first return still comes.
  player->HolsterWeaponNoDelay(1.0f);
  const Timeline seen = Watch(3.0f, 0.25f, [&] { player->HolsterInfinitely_NoGadget(); });
  EXPECT_EQ(seen.returns, 1);
  ExpectAt(seen.gunBack, 1.0f, "gun back", "first return");
}

TEST_F(HolsterTest, UnHolsterDoesNothingWhileDown) {
  player->Downed = true;
  player->HolsterWeaponNoGadget(0.5f);
  const Timeline seen = Watch(2.0f);
  EXPECT_EQ(seen.returns, 0);
  EXPECT_TRUE(player->IsAction);
}

TEST_F(HolsterTest, UnHolsterFreesLookLockAndHands) {
  player->rbfps->canrotate = false;
  player->HolsterCommand(0.2f);
  ASSERT_TRUE(RigShown());
  Watch(0.5f);
  EXPECT_TRUE(player->rbfps->canrotate);
  EXPECT_FALSE(player->IsAction);
  EXPECT_FALSE(RigShown());
  EXPECT_TRUE(GunOut());
}

TEST_F(HolsterTest, AnimationPlayKeepsOnlyTheLastRequest) {
  Animator& hands = *player->GadgetsAnim;
  player->GadgetsActive();  // the hands play only while shown
  Frames(1);
  std::vector<std::string> entered;
  hands.AddStateEnterListener([&](int layer, std::string_view state) {
    if (layer == 0) entered.emplace_back(state);
  });
  player->AnimationPlay(0.5f, hands, "Revive");
  Seconds(0.1f, kExactFrame);
  player->AnimationPlay(0.5f, hands, "HandFly");
  Seconds(1.0f, kExactFrame);
  // Both timers fire; both play the state asked last.
  EXPECT_EQ(entered, (std::vector<std::string>{"HandFly", "HandFly"}));
}

TEST_F(HolsterTest, CoverEyesAndHandFlyShowTheirHandsAndGiveTheGunBack) {
  std::vector<std::string> entered;
  player->GadgetsAnim->AddStateEnterListener([&](int layer, std::string_view state) {
    if (layer == 0) entered.emplace_back(state);
  });
  const struct {
    void (Player::*call)();
    const char* state;
    float back;
  } cases[] = {{&Player::CoverEyes, "HandCovereyes", 2.3f}, {&Player::HandFly, "HandFly", 10.0f}};
  for (const auto& c : cases) {
    entered.clear();
    (player->*c.call)();
    EXPECT_TRUE(RigShown()) << c.state;
    const Timeline seen = Watch(c.back + 0.5f);
    ExpectAt(seen.gunBack, c.back, "gun back", c.state);
    EXPECT_NE(std::find(entered.begin(), entered.end(), c.state), entered.end()) << c.state;
  }
}

}  // namespace
}  // namespace stackup::test
