// Damage, going down, flashes, the slow, leaving the drone view, reviving and being revived.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AllyAI.h"
#include "game/equipment/Drone.h"
#include "game/equipment/MiniCam.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "game/player/ReviveCollider.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

// Stands for a downed team-mate's avatar on this peer: counts the revive calls that reach
// its owner.
class TeammateProbe : public Behaviour<TeammateProbe> {
 public:
  // The table ties the call's name to the member, so the string has to stay equal to the name the
  // reviver sends.
  const MethodTable& Methods() const override {
    static const MethodTable table{Remote<&TeammateProbe::GetReviveRPC>("GetReviveRPC")};
    return table;
  }
  void GetReviveRPC() { ++revived; }
  // A count, not a flag, so that a second revive for the same hold would show.
  int revived = 0;
};

class HealthTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The base SetUp runs first, then the template is registered under the name Teammate()
    // instantiates. Its object is already down, by both its tag and PlayerGFX::Downed.
    world.templates().Register("Tests/DownedTeammate", [](World& w) -> GameObject& {
      GameObject& o = w.CreateObject("Teammate");
      o.SetTag("DownedPlayer");
      o.AddComponent<net::NetworkView>();
      o.AddComponent<PlayerGFX>().Downed = true;
      o.AddComponent<TeammateProbe>();
      return o;
    });
    SpawnPlayer();
  }

  bool HudFlashed() const { return player->canvasAnims->GetBool("Flashed"); }
  // Layers read by these tests: 0 for the flash, 2 for the red hit vignette, 3 for the death
  // vignette.
  std::string_view HudState(int layer) const { return player->canvasAnims->GetCurrentStateInfo(layer).name(); }

  GameObject& Teammate() { return *net->Instantiate("Tests/DownedTeammate", {0, 1, 1}, Quat::Identity()); }
  // Returns the tagged child, while AllyAI sits on the root. A revive that is handed this object
  // has to reach the parent to find the ally, which the caller gets through the out parameter.
  GameObject& Squadmate(AllyAI*& ally) {
    GameObject& root = world.CreateObject("Squadmate");
    ally = &root.AddComponent<AllyAI>();
    ally->IsDownedOrFlashed = true;
    GameObject& body = world.CreateObject("DownedCollider", &root.transform());
    body.SetTag("DownedPlayer");
    return body;
  }
  DetectObstruction& Revive() { return *player->detectRevive; }
};

TEST_F(HealthTest, DamageNeverTakesHealthBelowZero) {
  // The last two rows are the edges: a hit equal to the health left, and a hit at zero. No frame
  // runs between rows, so only TakeDamage's own arithmetic is checked.
  const struct {
    int health, hit, left;
  } cases[] = {{100, 30, 70}, {10, 25, 0}, {25, 25, 0}, {0, 10, 0}};
  for (const auto& c : cases) {
    player->health = c.health;
    player->TakeDamage(c.hit);
    EXPECT_EQ(player->health, c.left) << c.health << " - " << c.hit;
  }
}

TEST_F(HealthTest, AHitStopsTheBodyAndFlashesTheScreenRed) {
  player->rb->SetVelocity({3, 0, 0});
  player->TakeDamage(5);
  // Checked before any frame, so the stop has to happen inside TakeDamage. The vignette is a HUD
  // animator state and is read after one.
  EXPECT_EQ(player->rb->velocity(), Vec3{});
  Frames(1);
  EXPECT_EQ(HudState(2), "RedVignette");
}

TEST_F(HealthTest, FallingToZeroGoesDownInTheSameFrameAndTellsThePeersOnce) {
  player->health = 10;
  // This holster would give the gun back after 1.5 s (its second plus the half-second delay), so
  // UnHolster is pending when the player falls. Going down has to cancel it, or the gun would
  // return within the three seconds watched below.
  player->HolsterWeapon(1.0f);  // an action in progress never finishes
  player->TakeDamage(25);
  Frames(1);
  EXPECT_EQ(player->health, 0);
  EXPECT_TRUE(player->Downed);
  EXPECT_EQ(DownedCalls(), 1);
  EXPECT_TRUE(player->IsAction);
  EXPECT_FALSE(player->Gadgets->activeSelf());
  EXPECT_EQ(HudState(3), "DeathVignette");
  EXPECT_TRUE(player->LeanCamera->GetCurrentStateInfo(0).IsName("Die"));
  EXPECT_FALSE(player->IsInvoking("KnifeCheck"));
  EXPECT_FALSE(player->IsInvoking("UnHolster"));

  player->TakeDamage(40);  // a downed player can still be hit
  Seconds(3.0f);
  EXPECT_EQ(player->health, 0);
  // Still one call after a second hit and three seconds at zero health: peers are told on the
  // change to down, not for each frame or hit spent there.
  EXPECT_EQ(DownedCalls(), 1);
  EXPECT_FALSE(gun->activeSelf());
  EXPECT_FLOAT_EQ(player->currentSpeed, player->default_speed * 0.5f);
}

TEST_F(HealthTest, DamagePullsThePlayerOutOfTheDroneAndMinicamViews) {
  GameObject& gadget = world.CreateObject("Gadget");
  Drone& drone = gadget.AddComponent<Drone>();
  MiniCam& cam = gadget.AddComponent<MiniCam>();
  const struct {
    const char* name;
    bool minicam;
    int hit;
    bool gunBack;
  } cases[] = {
      {"drone, hurt", false, 10, true},
      {"minicam, hurt", true, 10, true},
      {"drone, downed", false, 500, false},
  };
  for (const auto& c : cases) {
    // Undoes what the previous row left behind, so each row starts standing with full health.
    player->Revive();
    player->health = 100;
    // An infinite holster hides the gun after half a second and schedules no return, so a gun seen
    // later was brought back by the damage.
    player->HolsterInfinitely();
    Seconds(1.0f);
    ASSERT_FALSE(gun->activeSelf());
    player->IsDroning = !c.minicam;
    player->IsUsingMinicam = c.minicam;
    // Both gadgets are assigned in every row; the flags alone choose the view being left.
    player->Currentdrone = &drone;
    player->CurrentMinicam = &cam;
    drone.isactive = !c.minicam;
    cam.isactive = c.minicam;
    player->TakeDamage(c.hit);
    // The views must be gone as soon as TakeDamage returns, with no frame in between. The gun is
    // given 1.5 s to come back, and stays away when the 500 hit takes 100 health to zero.
    EXPECT_FALSE(player->IsDroning) << c.name;
    EXPECT_FALSE(player->IsUsingMinicam) << c.name;
    EXPECT_FALSE(drone.isactive || cam.isactive) << c.name;
    Seconds(1.5f);
    EXPECT_EQ(gun->activeSelf(), c.gunBack) << c.name;
  }
}

TEST_F(HealthTest, AFlashReachesThePlayerOnlyWhenItsProbeSeesTheSource) {
  player->GetFlashed(1.0f);
  Frames(1);
  EXPECT_FALSE(HudFlashed());
  // The marker is only something for the probe to hold; the first flash did nothing because the
  // probe was empty.
  player->flash_detect->AddObject(GroundMarker());
  player->GetFlashed(1.0f);
  Frames(1);
  EXPECT_TRUE(HudFlashed());
  EXPECT_EQ(HudState(0), "Flashed");
  Seconds(1.0f);
  EXPECT_FALSE(HudFlashed());
}

TEST_F(HealthTest, TheEarlierOfTwoFlashesEndsTheEffect) {
  player->GetFlashedUnconditionally(1.0f);
  Seconds(0.5f);
  // The first flash ends at 1.0 s and this one would end at 3.5 s. At 1.1 s the effect is already
  // off, so a new flash does not cancel the end scheduled by an earlier one.
  player->GetFlashedUnconditionally(3.0f);
  Seconds(0.6f);
  EXPECT_FALSE(HudFlashed());
}

TEST_F(HealthTest, ASlowHalvesTheSpeedForItsSeconds) {
  player->Slow(2);
  Seconds(1.9f);
  EXPECT_TRUE(player->Slowed);
  EXPECT_FLOAT_EQ(player->currentSpeed, player->default_speed * 0.5f);
  Seconds(0.2f);
  EXPECT_FALSE(player->Slowed);
  EXPECT_FLOAT_EQ(player->currentSpeed, player->default_speed);
}

TEST_F(HealthTest, OutOfBoundsCostsFiveHundredAndReturnsToTheSafePosition) {
  player->lastGroundedPos = {4, 2, -3};
  // Without clearing this velocity the body would go on falling from the restored spot.
  player->rb->SetVelocity({0, -20, 0});
  player->DieOutOfBounds();
  EXPECT_EQ(player->health, 0);
  EXPECT_EQ(player->transform().position(), (Vec3{4, 2, -3}));
  EXPECT_EQ(player->rb->velocity(), Vec3{});
}

TEST_F(HealthTest, ReviveBringsThePlayerBackWithThirtyAndTheChecksRunAgain) {
  player->TakeDamage(500);
  Frames(1);
  ASSERT_TRUE(player->Downed);
  // Set by hand so that the tag check below proves Revive() puts "Player" back.
  player->gameObject().SetTag("DownedPlayer");
  player->Revive();
  EXPECT_EQ(player->health, 30);
  EXPECT_FALSE(player->Downed);
  EXPECT_FALSE(player->IsAction);
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_EQ(player->gameObject().tag(), "Player");
  // Going down cancelled the repeating checks, so Revive() has to start them again.
  EXPECT_TRUE(player->IsInvoking("KnifeCheck"));
  EXPECT_TRUE(player->IsInvoking("SurrenderEnemyCheck"));
  // Flags and tag change inside the call, but the animators need frames to leave their down
  // states.
  Seconds(1.0f);
  EXPECT_TRUE(player->LeanCamera->GetCurrentStateInfo(0).IsName("Lean"));
  EXPECT_EQ(HudState(3), "DeathVignetteIdle");
}

TEST_F(HealthTest, ReviveAfterTwoSecondsAtTheTeammateUsesTheCount) {
  GameObject& mate = Teammate();
  Revive().AddObject(mate);
  Frames(1);
  EXPECT_TRUE(player->Reviving);
  EXPECT_TRUE(player->IsAction);
  EXPECT_FALSE(gun->activeSelf());
  EXPECT_TRUE(player->Gadgets->activeSelf());
  // Brackets the two-second hold: nothing at just over 1.9 s, one revive by 2.1 s.
  Seconds(1.9f);
  EXPECT_EQ(mate.GetComponent<TeammateProbe>()->revived, 0);
  Seconds(0.2f);
  EXPECT_EQ(mate.GetComponent<TeammateProbe>()->revived, 1);
  EXPECT_FALSE(player->Reviving);
  // The count drops from 1 to 0 when the revive completes, not when the hold begins.
  EXPECT_EQ(player->Revives, 0);
  EXPECT_FALSE(gun->activeSelf());  // the hands finish the revive first
  Seconds(1.0f);
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_FALSE(player->IsAction);
}

TEST_F(HealthTest, ARevivePastItsTargetAt1Point9SecondsGivesTheGunBackAndKeepsTheCount) {
  GameObject& mate = Teammate();
  Revive().AddObject(mate);
  Seconds(1.9f);
  // Losing the target 0.1 s short must zero the timer. If the 1.9 s carried over, the second
  // attempt would finish almost at once and fail the check made 1.9 s into it.
  Revive().RemoveObject(mate);
  Frames(1);
  EXPECT_FALSE(player->Reviving);
  EXPECT_EQ(player->reviveTimer, 0.0f);
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_FALSE(player->IsAction);
  EXPECT_EQ(player->Revives, 1);
  // A second attempt needs its own two seconds.
  Revive().AddObject(mate);
  Seconds(1.9f);
  EXPECT_EQ(mate.GetComponent<TeammateProbe>()->revived, 0);
  Seconds(0.2f);
  EXPECT_EQ(mate.GetComponent<TeammateProbe>()->revived, 1);
}

TEST_F(HealthTest, WithNoRevivesLeftTheReviveNeverStarts) {
  player->Revives = 0;
  GameObject& mate = Teammate();
  Revive().AddObject(mate);
  // Longer than the two-second hold, so a revive that started late would show as well.
  Seconds(3.0f);
  EXPECT_FALSE(player->Reviving);
  EXPECT_FALSE(player->IsAction);
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_EQ(mate.GetComponent<TeammateProbe>()->revived, 0);
}

TEST_F(HealthTest, OneCountRevivesEveryoneInTheVolume) {
  GameObject& mate = Teammate();
  AllyAI* ally = nullptr;
  GameObject& squad = Squadmate(ally);
  Revive().AddObject(mate);
  Revive().AddObject(squad);
  // Both targets share one hold and one count: the team-mate through its remote call, the
  // squadmate by a direct change to its AllyAI.
  Seconds(2.1f);
  EXPECT_EQ(mate.GetComponent<TeammateProbe>()->revived, 1);
  EXPECT_FALSE(ally->IsDownedOrFlashed);
  EXPECT_EQ(player->Revives, 0);
}

TEST_F(HealthTest, ARevivingTeammatesVolumeBringsThisPlayerBackOnce) {
  player->TakeDamage(500);
  Frames(1);
  GameObject& volume = world.CreateObject("ReviveVolume");
  auto& detect = volume.AddComponent<DetectObstruction>();
  auto& revive = volume.AddComponent<ReviveCollider>();
  revive.PlayerDetect = &detect;
  // The player stays in this volume to the end, so after the second fall only HasRevived keeps it
  // from reviving again.
  detect.AddObject(player->gameObject());
  Frames(2);
  EXPECT_FALSE(player->Downed);
  EXPECT_EQ(player->health, 30);
  EXPECT_TRUE(revive.HasRevived);
  player->TakeDamage(500);
  Seconds(0.5f);
  EXPECT_TRUE(player->Downed);  // the volume has done its one revive
}

TEST_F(HealthTest, ARevivingVolumeBringsTheSquadmateBack) {
  AllyAI* ally = nullptr;
  GameObject& root = world.CreateObject("Squadmate");
  ally = &root.AddComponent<AllyAI>();
  ally->IsDownedOrFlashed = true;
  GameObject& volume = world.CreateObject("ReviveVolume");
  auto& detect = volume.AddComponent<DetectObstruction>();
  auto& revive = volume.AddComponent<ReviveCollider>();
  revive.PlayerDetect = &detect;
  // Here the root carrying AllyAI is detected itself, unlike the child collider that Squadmate()
  // returns.
  detect.AddObject(root);
  Frames(2);
  EXPECT_FALSE(ally->IsDownedOrFlashed);
  EXPECT_TRUE(revive.HasRevived);
}

TEST_F(HealthTest, ARevivingVolumeWithItsOwnViewRemovesItselfAfterTwoSeconds) {
  world.templates().Register("Tests/ReviveVolume", [](World& w) -> GameObject& {
    GameObject& o = w.CreateObject("ReviveVolume");
    o.AddComponent<net::NetworkView>();
    o.AddComponent<DetectObstruction>();
    o.AddComponent<ReviveCollider>();
    return o;
  });
  // Ref turns empty once its object is destroyed, which is how removal is seen. The two volumes
  // differ in the NetworkView: the one with its own view goes between 1.9 and 2.1 s, the plain one
  // stays.
  Ref<GameObject> own = net->Instantiate("Tests/ReviveVolume", {}, Quat::Identity());
  GameObject& plain = world.CreateObject("AvatarReviveVolume");
  plain.AddComponent<ReviveCollider>();
  Ref<GameObject> kept = &plain;
  Seconds(1.9f);
  EXPECT_TRUE(own);
  Seconds(0.2f);
  EXPECT_FALSE(own);
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace stackup::test
