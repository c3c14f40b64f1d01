// The backup controller's differences from EnemyAI.
#include <gtest/gtest.h>

#include "content/src/GameLayers.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/ai/EnemyAIBackup.h"
#include "game/ai/EnemyHealth.h"
#include "game/mission/Manager.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

// A fixture that builds the backup hostile by hand on top of HostileArena, with the settings and
// links that the tests below rely on. A typical test calls Make, runs a frame, gives one order and
// then reads the public flags.
class Backup : public HostileArena {
 protected:
  EnemyAIBackup& Make(const Vec3& at) {
    auto scope = world.Construct();
    GameObject& o = world.CreateObject("Backup");
    o.SetTag("enemy");
    o.SetLayer(GameLayerIndex("EnemyMainCol"));
    o.transform().SetPosition(at);
    o.AddComponent<CapsuleCollider>(Vec3{0, 0.9f, 0}, 0.3f, 1.8f);
    EnemyAIBackup& ai = o.AddComponent<EnemyAIBackup>();
    ai.IsSMG = true;
    // An empty magazine size keeps gunfire out of tests that only look at movement, surrender and
    // alerts.
    ai.MagSize = 0;
    // The health sits on a child object and the two components point at each other: the cuffing
    // test reads the death mark back through ai.hp.
    GameObject& body = world.CreateObject("Body", &o.transform());
    EnemyHealth& hp = body.AddComponent<EnemyHealth>();
    hp.enemyAI = &ai;
    hp.DisableRBs = false;
    ai.hp = &hp;
    return ai;
  }
};

TEST_F(Backup, GunmenAlwaysMaySurrenderWhateverTheMap) {
  EnemyAIBackup& ai = Make({0, 0, 0});
  EXPECT_TRUE(ai.Can_Surrender);
  EXPECT_FLOAT_EQ(ai.surrenderLikelihood, 1.0f);
  ai.UpdateLevel(3);
  EXPECT_TRUE(ai.Can_Surrender);
}

TEST_F(Backup, WalksStraightToItsGoalAndArrivesWithinTwentyCentimetres) {
  EnemyAIBackup& ai = Make({0, 0, 0});
  Frames(1);
  ai.Move({0, 0, 2});
  Seconds(0.5f);
  EXPECT_TRUE(ai.Moving);
  // Two seconds in total: ending within 0.2 of z = 2 by then needs an average of at least 0.9
  // units per second.
  Seconds(1.5f);
  EXPECT_FALSE(ai.Moving);
  EXPECT_NEAR(ai.transform().position().z, 2.0f, 0.2f);
  EXPECT_NEAR(ai.transform().position().x, 0.0f, 1e-4f);
}

TEST_F(Backup, AWallAheadEndsAChase) {
  EnemyAIBackup& ai = Make({0, 0, 0});
  // The wall is 0.2 deep around z = 0.8, so its near face stands 0.7 ahead, across the way to z =
  // 5.
  Wall({0, 1, 0.8f}, {3, 2, 0.2f});
  Frames(1);
  ai.Chasing = true;
  ai.Move({0, 0, 5});
  // Called directly, with no frame after the order, so one movement step alone has to end both the
  // chase and the walk.
  ai.MovementUpdate();
  EXPECT_FALSE(ai.Chasing);
  EXPECT_FALSE(ai.Moving);
}

TEST_F(Backup, ASurrenderOfZeroEndsAtOnceWithASearchAndAStunEndsAnother) {
  EnemyAIBackup& ai = Make({0, 0, 0});
  Frames(1);
  ai.Surrender(0);
  EXPECT_TRUE(ai.IsSurrender);
  Frames(1);
  EXPECT_FALSE(ai.IsSurrender);
  EXPECT_TRUE(ai.IsLookingAround);
  EnemyAIBackup& other = Make({5, 0, 0});
  Frames(1);
  other.Surrender(-1);  // for good
  other.GetFlashed(1);  // still reaches it
  EXPECT_TRUE(other.Flashed);
  Seconds(1.05f);
  EXPECT_FALSE(other.IsSurrender);
}

TEST_F(Backup, CuffingCountsMarksItDeadAndLeavesTheWeapons) {
  EnemyAIBackup& ai = Make({0, 0, 0});
  GameObject& gun = world.CreateObject("Gun", &ai.transform());
  ai.SMGObjects = {&gun};
  Frames(1);
  ai.Surrender(-1);
  ai.SurrenderHandCuff();
  EXPECT_EQ(manager->EnemiesKilled, 1);
  EXPECT_TRUE(ai.hp->Dead);
  EXPECT_TRUE(gun.activeSelf());
}

TEST_F(Backup, OtherHostilesAlertsDoNotReachIt) {
  EnemyAIBackup& backup = Make({3, 0, 0});
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  Frames(1);
  ai.WarnLocation({1, 0, 1}, 10, false);
  // The warner turning shows that the alert went out. The backup stands 3 from it, well within the
  // range of 10 and with no wall between, so distance or cover cannot explain its silence.
  EXPECT_TRUE(ai.IsLookingAt);
  EXPECT_FALSE(backup.IsLookingAt);
}

}  // namespace
}  // namespace stackup::test
