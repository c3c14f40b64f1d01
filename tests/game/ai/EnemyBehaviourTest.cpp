// The behaviour step: spread over an engagement, the melee chase, gun sounds per burst and per
// shot, bullets leaving the muzzle, reloading, and the cover cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/ai/BulletScript.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

int Bullets(World& w, const char* name) {
  int n = 0;
  for (const auto& o : w.objects())
    if (o && !o->destroyRequested() && o->name() == name && o->GetComponent<BulletScript>()) ++n;
  return n;
}

TEST_F(HostileArena, SmgSpreadNarrowsByItsRateAndStopsAtItsMinimum) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  Target({0, 1, 10});
  Frames(7);
  ASSERT_TRUE(ai.LockedOnPlayer);
  EXPECT_FLOAT_EQ(ai.AccuracyError, 5.0f - 1.0f / 60.0f);  // the lock frame already engages
  Frames(119);  // 2 s in range
  EXPECT_NEAR(ai.AccuracyError, 3.0f, 1e-4f);
  Frames(60);
  EXPECT_NEAR(ai.AccuracyError, 2.0f, 1e-4f);
  Frames(60);
  EXPECT_FLOAT_EQ(ai.AccuracyError, 2.0f);
}

TEST_F(HostileArena, MeleeChasesBeyondThreeAndStopsOnlyWithinTwo) {
  EnemyAI& ai = Spawn(kMelee, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanChase = true; });
  GameObject& t = Target({0, 1, 5});
  Frames(8);
  ASSERT_TRUE(ai.LockedOnPlayer);
  EXPECT_TRUE(ai.Chasing);
  auto placeAt = [&](float d) {
    const Vec3 p = ai.transform().position();
    t.transform().SetPosition({p.x, p.y, p.z + d});
  };
  placeAt(2.5f);  // within 3 but not 2: the chase goes on
  Frames(1);
  EXPECT_TRUE(ai.Chasing);
  placeAt(2.05f);
  Frames(1);
  EXPECT_TRUE(ai.Chasing);
  placeAt(1.95f);
  Frames(1);
  EXPECT_FALSE(ai.Chasing);
}

TEST_F(HostileArena, RangedHostilesDoNotChaseWithinTheirRange) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanChase = true; });
  Target({0, 1, 30});
  Frames(30);
  EXPECT_TRUE(ai.LockedOnPlayer);
  EXPECT_FALSE(ai.Chasing);
}

struct SoundCase {
  const char* name;
  int kind;
  const char* clip;
  bool perShot;
};

class GunSounds : public HostileArena, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(GunSounds, ShotgunsSoundOncePerBurstOthersOncePerShot) {
  const SoundCase& c = GetParam();
  EnemyAI& ai = Spawn(c.kind, {0, 0, 0});
  Target({0, 1, 10});
  AudioSystem& audio = *world.Get<AudioSystem>();
  Frames(7);
  ASSERT_TRUE(ai.LockedOnPlayer);
  audio.ClearPlayed();
  ai.shootimer = -0.01f;
  const int ammo = ai.currentAmmo;
  Frames(1);  // the burst starts this frame
  Seconds(0.8f);  // every kind's burst is over; none can start again this soon
  const int shots = ammo - ai.currentAmmo;
  EXPECT_EQ(shots, ai.shots);
  EXPECT_EQ(static_cast<int>(audio.CountPlayed(c.clip)), c.perShot ? shots : 1);
  EXPECT_EQ(Bullets(world, "EnemyBullet"), shots);
}

INSTANTIATE_TEST_SUITE_P(Hostiles, GunSounds,
                         ::testing::Values(SoundCase{"Shotgun", kShotgun, "hostile_shotgun", false},
                                           SoundCase{"SMG", kSMG, "hostile_smg", true},
                                           SoundCase{"Shielder", kShielder, "hostile_pistol", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostileArena, AnEmptyMagazineReloadsForTheReloadTime) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanTakeCover = false; });
  Frames(1);
  ai.currentAmmo = 0;
  Seconds(0.4f);  // past any "Shoot" state
  ASSERT_TRUE(ai.IsReload);
  Seconds(2.5f);
  EXPECT_TRUE(ai.IsReload);
  Seconds(0.2f);
  EXPECT_FALSE(ai.IsReload);
  EXPECT_EQ(ai.currentAmmo, ai.MagSize);
}

TEST_F(HostileArena, AMeleeStrikeComesAThirdOfASecondAfterTheSwing) {
  EnemyAI& ai = Spawn(kMelee, {0, 0, 0});
  Target({0, 1, 1.5f});
  Frames(7);
  ASSERT_TRUE(ai.LockedOnPlayer);
  ai.shootimer = -0.01f;
  Frames(1);
  EXPECT_EQ(Bullets(world, "meleePrefab"), 0);
  EXPECT_EQ(Bullets(world, "EnemyBullet"), 0);
  Seconds(0.35f);
  EXPECT_EQ(Bullets(world, "meleePrefab"), 1);
}

TEST_F(HostileArena, WithoutATargetAShotLeavesAlongTheWorldsForwardAxisWithinTheSpread) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 90);  // facing +x: the shot still goes along +z
  Frames(1);
  ai.shootimer = -1.0f;
  Frames(1);
  ASSERT_EQ(ai.currentAmmo, ai.MagSize - 1);
  EXPECT_EQ(ai.muzzle->transform().rotation(), Quat::Identity());
  for (const auto& o : world.objects()) {
    if (!o || o->name() != "EnemyBullet") continue;
    const Vec3 f = o->transform().forward();
    EXPECT_GT(f.z, std::cos(3 * 5.0f * 3.14159265f / 180.0f));
  }
}

// Each shot flashes at the muzzle (for three frames, on every peer: the flash rides the shot's
// animation call); a melee swing flashes nothing.
TEST_F(HostileArena, AShotFlashesAtTheMuzzleForThreeFramesAndAStrikeNever) {
  world.Install(std::make_unique<RenderSystem>(world));  // steps the particles
  EnemyAI& gun = Spawn(kSMG, {0, 0, 0});
  EnemyAI& knife = Spawn(kMelee, {6, 0, 0});
  Frames(1);
  ParticleSystem* flash = gun.muzzle->GetComponent<ParticleSystem>();
  ParticleSystem* none = knife.muzzle->GetComponent<ParticleSystem>();
  ASSERT_NE(flash, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(flash->particleCount(), 0) << "a flash before any shot";
  gun.ShootAnimRPC();
  knife.ShootAnimRPC();
  EXPECT_EQ(flash->particleCount(), flash->burstCount);
  EXPECT_EQ(flash->blend, ParticleBlend::Additive);
  EXPECT_EQ(none->particleCount(), 0);
  Frames(2);
  EXPECT_EQ(flash->particleCount(), flash->burstCount);
  Frames(1);
  EXPECT_EQ(flash->particleCount(), 0);
  gun.ShootAnimRPC();  // the next shot flashes again
  EXPECT_EQ(flash->particleCount(), flash->burstCount);
}

TEST_F(HostileArena, ALockOnRollsForSurrenderWhenAllowed) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  Target({0, 1, 10});
  Frames(1);
  ai.UpdateLevel(0);
  ai.surrenderLikelihood = 1.0f;
  Frames(5);
  EXPECT_FALSE(ai.IsSurrender);
  Frames(1);  // the lock-on frame: the roll succeeds and the surrender stops all action
  EXPECT_TRUE(ai.IsSurrender);
  EXPECT_TRUE(ai.Alerted);
  EXPECT_FALSE(ai.LockedOnPlayer);
  Seconds(0.9f);  // any surrender lasts at least 1 s
  EXPECT_FALSE(ai.LockedOnPlayer);  // a surrendered hostile sees nothing
  EXPECT_FALSE(ai.SeePlayer);
}

// A hostile engaged beside a crate: the cover box finds it, the hostile ducks when its exposure
// runs out, keeps its lock while down, refills, and fires only 0.5 s after it comes up.
TEST_F(HostileArena, CoverKeepsTheLockRefillsAndHoldsTheBurstUntilHalfASecondAfter) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.CanTakeCover = true; });
  Wall({0, 0.4f, 0.7f}, {1.2f, 0.8f, 0.3f});  // waist-high, in the forward cover box
  Target({0, 1, 15});
  Seconds(7.5f);  // the cover check runs from 5 s
  ASSERT_TRUE(ai.HasCover);
  ASSERT_TRUE(ai.Alerted);
  ASSERT_TRUE(StepUntil([&] { return ai.TakingCover; }, 600));
  ai.currentAmmo = 3;
  ai.shootimer = -1.0f;
  Frames(1);
  EXPECT_TRUE(ai.LockedOnPlayer);
  EXPECT_EQ(ai.currentAmmo, ai.MagSize);
  ASSERT_TRUE(StepUntil([&] { return !ai.TakingCover; }, 600));
  EXPECT_TRUE(ai.LockedOnPlayer);
  EXPECT_TRUE(ai.TakingCoverDelay);
  EXPECT_LT(ai.shootimer, 0.0f);
  Frames(29);
  EXPECT_EQ(ai.currentAmmo, ai.MagSize);
  Frames(2);
  EXPECT_LT(ai.currentAmmo, ai.MagSize);
}

}  // namespace
}  // namespace stackup::test
