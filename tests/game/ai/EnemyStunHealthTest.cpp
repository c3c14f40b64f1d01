// Stun, surrender and handcuffing; damage, death, the kill counters and the ragdoll.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/EnemyRagdoll.h"
#include "game/mission/Manager.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

// Passed to Spawn as its configure step, so the magazine size is already zero when the hostile
// wakes.
void Quiet(EnemyAI& a) { a.MagSize = 0; }

// Returns the first ragdoll in the world, or nullptr. Objects whose destruction has been requested
// count as gone, which is what the thirty second check below relies on.
EnemyRagdoll* Ragdoll(World& w) {
  for (const auto& o : w.objects())
    if (o && !o->destroyRequested())
      if (EnemyRagdoll* r = o->GetComponent<EnemyRagdoll>()) return r;
  return nullptr;
}

// The second stun must not restart the clock. It comes at 1 s, so the checks fall at 2.95 s (still
// stunned) and 3.05 s (over); a restarted stun would last until about 4 s.
TEST_F(HostileArena, TwoStunsASecondApartEndThreeSecondsAfterTheFirst) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.GetFlashed(3);
  EXPECT_TRUE(ai.Flashed);
  Seconds(1);
  ai.GetFlashed(3);
  Seconds(1.95f);
  EXPECT_TRUE(ai.Flashed);
  Seconds(0.1f);
  EXPECT_FALSE(ai.Flashed);
  EXPECT_FLOAT_EQ(ai.surrenderLikelihood, 0.3f);
  EXPECT_TRUE(ai.IsLookingAround);  // a gunman searches after a stun
  Seconds(2);
  // The raised likelihood is temporary: 0.3 just after the stun ends, back at 0.1 by two seconds
  // later.
  EXPECT_FLOAT_EQ(ai.surrenderLikelihood, 0.1f);
}

TEST_F(HostileArena, AStunnedHostileSeesNothingAndLeavesCoverAtOnce) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Target({0, 1, 10});
  Frames(1);
  // Both flags are set by hand, so the test needs no real cover and sees only what the stun does
  // to each of them.
  ai.TakingCover = ai.TakingCoverDelay = true;
  ai.GetFlashed(2);
  EXPECT_FALSE(ai.TakingCover);
  EXPECT_TRUE(ai.TakingCoverDelay);  // until half a second later
  Seconds(0.45f);
  EXPECT_TRUE(ai.TakingCoverDelay);
  Seconds(0.1f);
  EXPECT_FALSE(ai.TakingCoverDelay);
  Seconds(0.5f);
  // About 1.05 s into a 2 s stun, so the target straight ahead goes unseen because of the stun and
  // not for lack of time.
  EXPECT_FALSE(ai.SeePlayer);
  EXPECT_FALSE(ai.LockedOnPlayer);
}

TEST_F(HostileArena, AMeleeHostileDoesNotSearchAfterAStun) {
  EnemyAI& ai = Spawn(kMelee, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.GetFlashed(1);
  Seconds(1.1f);
  EXPECT_FALSE(ai.Flashed);
  EXPECT_FALSE(ai.IsLookingAround);
}

// Expected end is kept apart from the argument because 0 and -10 both mean a surrender without
// end; `over` also picks the branch the test takes.
struct SurrenderCase {
  const char* name;
  int time;
  float over;  // seconds after which it is over (0: never)
};

class SurrenderTimes : public HostileArena, public ::testing::WithParamInterface<SurrenderCase> {};

TEST_P(SurrenderTimes, ZeroOrLessIsForGoodOneToNineEndsAfterThatMany) {
  const SurrenderCase& c = GetParam();
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  // Full likelihood takes chance out of the surrender roll, leaving the duration as the only thing
  // under test.
  ai.surrenderLikelihood = 1.0f;
  ai.Surrender(c.time);
  EXPECT_TRUE(ai.IsSurrender);
  EXPECT_TRUE(ai.HasSurrendered);
  if (c.over > 0) {
    // Brackets the end by 0.05 s on each side: for nine seconds, still surrendered at 8.95 s and
    // over at 9.05 s.
    Seconds(c.over - 0.05f);
    EXPECT_TRUE(ai.IsSurrender);
    Seconds(0.1f);
    EXPECT_FALSE(ai.IsSurrender);
    EXPECT_GE(ai.shootimer, 0.9f);
  } else {
    // Longer than the longest temporary surrender, nine seconds, so a value wrongly treated as
    // temporary would show.
    Seconds(12);
    EXPECT_TRUE(ai.IsSurrender);
  }
  // Never twice.
  ai.Surrender(5);
  // The second call changes nothing either way: a lasting surrender still holds, and one that has
  // run out does not start again.
  EXPECT_EQ(ai.IsSurrender, c.over <= 0);
}

INSTANTIATE_TEST_SUITE_P(Hostiles, SurrenderTimes,
                         ::testing::Values(SurrenderCase{"Zero", 0, 0}, SurrenderCase{"MinusTen", -10, 0},
                                           SurrenderCase{"One", 1, 1}, SurrenderCase{"Nine", 9, 9}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostileArena, TheSurrenderRollFailsAboveTheLikelihood) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.surrenderLikelihood = 0.0f;
  // Repeated because each call may roll again; a single refusal could be luck.
  for (int i = 0; i < 50; ++i) ai.Surrender(0);
  EXPECT_FALSE(ai.IsSurrender);
}

TEST_F(HostileArena, ASurrenderedOrCuffedHostileCannotBeStunned) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.surrenderLikelihood = 1.0f;
  ai.Surrender(0);
  ai.GetFlashed(3);
  EXPECT_FALSE(ai.Flashed);
}

TEST_F(HostileArena, HandcuffingCountsOnceHidesTheGunsAndKillingItAfterwardsCountsNoKill) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.surrenderLikelihood = 1.0f;
  // A surrender that would end by itself after 3 s, so the 4 s wait below shows that cuffing
  // cancels that end.
  ai.Surrender(3);
  ai.SurrenderHandCuff();
  ai.SurrenderHandCuff();  // a second player's cuffs on the same hostile
  EXPECT_EQ(manager->EnemiesKilled, 1);
  EXPECT_TRUE(ai.IsHandCuffed);
  EXPECT_TRUE(ai.hp->handCuffed);
  EXPECT_FALSE(ai.SMGObjects.front()->activeSelf());
  Seconds(4);
  EXPECT_TRUE(ai.IsSurrender);  // the temporary surrender's end was cancelled
  ai.hp->GetDamage(500);
  EXPECT_TRUE(ai.hp->Dead);
  // Cuffing already took this hostile's place in the kill count, so death leaves it at 1 and
  // raises only the surrendered count.
  EXPECT_EQ(manager->EnemiesKilled, 1);
  EXPECT_EQ(manager->EnemiesSurrenderedKilled, 1);
  Frames(1);
  EnemyRagdoll* rag = Ragdoll(world);
  ASSERT_NE(rag, nullptr);
  // The ragdoll wears the same mask as the hostile did, and shows no gun because cuffing had
  // hidden it.
  EXPECT_TRUE(rag->Masks[static_cast<std::size_t>(ai.MaskIndex)]->activeSelf());
  for (const auto& g : rag->Guns) EXPECT_FALSE(g->activeSelf());
}

struct DeathCase {
  const char* name;
  float health;
  std::vector<float> hits;
  bool dead;
  int killed;
};

class DeathCounters : public HostileArena, public ::testing::WithParamInterface<DeathCase> {};

// From 100, two hits of 60 reach -20 and kill; a third must not count again. 40 and 60 land
// exactly on zero, which is death, while 40 and 59.5 leave 0.5 and the hostile lives with its
// behaviour enabled.
TEST_P(DeathCounters, DieOnceAtZeroOrBelow) {
  const DeathCase& c = GetParam();
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.hp->Health = c.health;
  for (float h : c.hits) ai.hp->GetDamage(h);
  EXPECT_EQ(ai.hp->Dead, c.dead);
  EXPECT_EQ(manager->EnemiesKilled, c.killed);
  EXPECT_EQ(manager->EnemiesSurrenderedKilled, 0);
  EXPECT_EQ(ai.enabled(), !c.dead);
}

INSTANTIATE_TEST_SUITE_P(Hostiles, DeathCounters,
                         ::testing::Values(DeathCase{"SixtyTwice", 100, {60, 60}, true, 1},
                                           DeathCase{"SixtyThrice", 100, {60, 60, 60}, true, 1},
                                           DeathCase{"ExactlyZero", 100, {40, 60}, true, 1},
                                           DeathCase{"JustAlive", 100, {40, 59.5f}, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostileArena, KillingASurrenderedHostileCountsBoth) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.surrenderLikelihood = 1.0f;
  ai.Surrender(0);
  ai.hp->GetDamage(200);
  EXPECT_EQ(manager->EnemiesKilled, 1);
  // Without cuffs nothing was counted beforehand, so this one death raises both counters.
  EXPECT_EQ(manager->EnemiesSurrenderedKilled, 1);
}

TEST_F(HostileArena, AnInvincibleHostileGoesBelowZeroAndLives) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  Frames(1);
  ai.hp->Invincible = true;
  ai.hp->GetDamage(300);
  // Damage is still subtracted from an invincible hostile; only the death and its count are held
  // back.
  EXPECT_LT(ai.hp->Health, 0.0f);
  EXPECT_FALSE(ai.hp->Dead);
  EXPECT_EQ(manager->EnemiesKilled, 0);
}

TEST_F(HostileArena, DeathSwapsInARagdollThatFreezesAtThreeAndGoesAtThirty) {
  EnemyAI& ai = Spawn(kShielder, {2, 0, 3}, 0, Quiet);
  Frames(1);
  ai.hp->GetDamage(1000);
  EXPECT_FALSE(ai.hp->gameObject().activeSelf());
  Frames(1);
  EnemyRagdoll* rag = Ragdoll(world);
  ASSERT_NE(rag, nullptr);
  // The gun index follows the hostile's kind: 3 is kShielder, 1 is kSMG.
  EXPECT_TRUE(rag->Guns[3]->activeSelf());
  EXPECT_TRUE(rag->Shield->activeSelf());
  EXPECT_FALSE(rag->Guns[1]->activeSelf());
  EXPECT_NEAR(rag->transform().position().x, 2.0f, 1e-4f);
  Seconds(2.9f);
  // Frozen means that the bones lose their rigidbodies: present just before three seconds, gone
  // just after.
  EXPECT_NE(rag->RagdollColliders[0]->GetComponent<Rigidbody>(), nullptr);
  Seconds(0.2f);
  EXPECT_EQ(rag->RagdollColliders[0]->GetComponent<Rigidbody>(), nullptr);
  // Brings the total since death to a little over thirty seconds.
  Seconds(27);
  EXPECT_EQ(Ragdoll(world), nullptr);
}

TEST_F(HostileArena, ADyingHostileWarnsItsNeighboursToLookAtItsTarget) {
  EnemyAI& dying = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
  EnemyAI& other = Spawn(kSMG, {4, 0, -2}, 180, Quiet);
  GameObject& t = Target({0, 1, 10});
  Frames(2);
  // Only the dying hostile, facing +z, has the target in view; the other faces away. Whatever
  // position the other looks at afterwards must therefore have come from the warning.
  ASSERT_TRUE(dying.detectPlayer->Obstruction);
  ASSERT_FALSE(other.detectPlayer->Obstruction);
  dying.hp->GetDamage(100);
  EXPECT_TRUE(other.IsLookingAt);
  EXPECT_EQ(other.LookPos, t.transform().position());
}

}  // namespace
}  // namespace stackup::test
