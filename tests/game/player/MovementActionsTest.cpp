// The player's movement actions, frame by frame: when a vault may begin and where it ends,
// the lean toggles, a kick (during a reload, its lock and its cool-down), the knife's hit on
// everything in reach, the hands-free handcuffing, and the rope: what lets it fire, the
// climb that stops at 0.5 m, and sideways moves that stop at the wall's edge.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/BoundaryWall.h"
#include "engine/ui/Image.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/Mine.h"
#include "game/equipment/PickUpColliders.h"
#include "game/equipment/WireTrap.h"
#include "game/equipment/Props.h"
#include "game/mission/Manager.h"
#include "engine/render/Camera.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

// Drives a spawned player through keys, axes and hand-set state, steps the world in frames of 1/64
// s, and reads the player's public fields afterwards. Tests on this fixture put objects straight
// into the player's probes, so what a probe touches is chosen, not simulated. Those built on
// RopeTest further down place real boxes first and spawn the player among them. Timed checks
// usually come in pairs: the last frame before a limit, where nothing may have changed, and the
// first frame past it. Changing the frame length or a duration therefore shifts the frame counts.
class MovementTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SpawnPlayer();
  }

 public:
  // Makes a bare object with a name and a tag, for a probe to hold through AddObject. It is public
  // because the setup lambdas of the vault cases call it from outside the class.
  GameObject& Marker(const char* tag) {
    GameObject& o = world.CreateObject(std::string("marker_") + tag);
    o.SetTag(tag);
    return o;
  }

 protected:
  // A frame of 1/64 s is exact in binary, so adding up frames brings no rounding drift and a limit
  // such as 0.2 s falls between the same two frames in every run.
  void Step(int n = 1) { Frames(n, kExactFrame); }
  // Key down for one frame, then up for one.
  void Press(KeyCode key) {
    // The frame with the key up matters when the same key comes twice in a row: without it, E then
    // E would be one long hold instead of two presses.
    keys->SetKey(key, true);
    Step();
    keys->SetKey(key, false);
    Step();
  }
  // The default health is far above the 150 of a stab, so a hit shows as an exact difference and
  // the hostile stays alive. It is in no probe until a test adds it.
  GameObject& Hostile(float health = 1000.0f, bool surrendered = false) {
    GameObject& o = world.CreateObject("hostile");
    o.SetTag("enemy");
    o.AddComponent<EnemyAI>().IsSurrender = surrendered;
    o.AddComponent<EnemyHealth>().Health = health;
    return o;
  }
};

// --- vault ----------------------------------------------------------------------------------

TEST_F(MovementTest, AVaultBeginsOnTheFrameForwardHasBeenHeldMoreThanAFifthOfASecond) {
  player->vaultLow->AddObject(Marker("Wall"));
  keys->SetAxis(Axis::Vertical, 1.0f);
  Step(12);  // 12/64 s = 0.1875 s
  EXPECT_FALSE(player->Vaulting);
  // Read before the step that starts the vault. That step already moves the body, so a later
  // reading could give another point than the one the vault aims for.
  const Vec3 end = player->vaultposref->transform().position();
  Step();  // 13/64 s = 0.203 s
  ASSERT_TRUE(player->Vaulting);
  // It carries the body to where the end point was when it began, in vault_time: the frame
  // it begins in is the first of the 29 (0.45 s / (1/64 s) = 28.8) that carry it past 1.
  ASSERT_EQ(player->vault_time, 0.45f);
  // The starting frame counts as the first, so 27 more make 28 frames or 0.4375 s, still short of
  // 0.45 s. The next one makes 0.453 s and ends the vault.
  Step(27);
  EXPECT_TRUE(player->Vaulting);
  Step();
  EXPECT_FALSE(player->Vaulting);
  EXPECT_LT(Distance(player->transform().position(), end), 1e-4f);
}

TEST_F(MovementTest, HoldingForwardDoesNotVaultAgainUntilTheHeldTimeCountsUpFromMinusOne) {
  player->vaultLow->AddObject(Marker("Wall"));
  keys->SetAxis(Axis::Vertical, 1.0f);
  Step(13);
  ASSERT_TRUE(player->Vaulting);
  // The held time restarts at -1 when a vault begins: 1.2 s more of forward, 77 frames.
  int next = 0;
  // Counts from the frame after the first vault began. At 64 frames a second 1.2 s is 76.8 frames,
  // hence 77. The bound of 120 ends the loop if no second vault comes, and next then stays 0.
  for (int f = 1; f <= 120 && !next; ++f) {
    const bool was = player->Vaulting;
    Step();
    // Looks for the change from not vaulting to vaulting, since the first vault is still running
    // during the early frames and must not be counted as the next one.
    if (player->Vaulting && !was) next = f;
  }
  EXPECT_EQ(next, 77) << "the next vault began " << next << " frames after the first";
}

// One condition for a vault: setup changes the player after the wall is in the low probe, and
// vaults says whether forward should still start one.
struct VaultCase {
  const char* name;
  std::function<void(MovementTest&, Player&)> setup;
  bool vaults;
};

class VaultRules : public MovementTest, public ::testing::WithParamInterface<VaultCase> {};

TEST_P(VaultRules, NeedALowObstacleFreeSpaceAboveTheGunOutAndLowSpeed) {
  // Goes in before setup runs, so that the NoObstacle case can take it out again.
  player->vaultLow->AddObject(Marker("Wall"));
  GetParam().setup(*this, *player);
  keys->SetAxis(Axis::Vertical, 1.0f);
  bool vaulted = false;
  for (int f = 0; f < 60; ++f) {
    // Set again before each step, because one write at the start would not hold the speed over 60
    // frames of simulation. The name is compared as a std::string, as == on two char pointers
    // would compare addresses.
    if (GetParam().name == std::string("Running")) player->rb->SetVelocity({0, 0, 3});
    Step();
    // Collected over the frames: a vault that starts on frame 13 is over by frame 41, so the flag
    // read after frame 60 would miss it.
    vaulted |= player->Vaulting;
  }
  EXPECT_EQ(vaulted, GetParam().vaults);
}

// Walking is the control that must vault; the other cases each add or remove one condition.
// OnTheRope also fills rappel_up_detect, for with that probe empty a player on the rope does
// vault, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    Vault, VaultRules,
    ::testing::Values(
        VaultCase{"Walking", [](MovementTest&, Player&) {}, true},
        VaultCase{"Running", [](MovementTest&, Player&) {}, false},
        VaultCase{"WallAbove", [](MovementTest& test, Player& p) { p.vaultUp->AddObject(test.Marker("Wall")); }, false},
        VaultCase{"NoObstacle", [](MovementTest&, Player& p) { p.vaultLow->Object.clear(), p.vaultLow->count = 0; }, false},
        VaultCase{"GunAway", [](MovementTest&, Player& p) { p.currentGun->SetActive(false); }, false},
        VaultCase{"Aiming", [](MovementTest&, Player& p) { p.currentGunScript->Aiming = true; }, false},
        VaultCase{"OnTheRope", [](MovementTest&, Player& p) { p.OnRappel = true; p.rappel_up_detect->AddObject(p.gameObject()); }, false}),
    [](const ::testing::TestParamInfo<VaultCase>& p) { return std::string(p.param.name); });

// --- lean -------------------------------------------------------------------------------------

struct LeanCase {
  // Also becomes the test's name, so it has to be unique in the suite and made of letters, digits
  // or underscores.
  const char* name;
  std::vector<KeyCode> presses;
  bool left, right;
};

class LeanRules : public MovementTest, public ::testing::WithParamInterface<LeanCase> {};

// The cases cover a key pressed twice, which ends with no lean, and a change of side. For E, Q, Q
// the right lean comes first, the left replaces it, and the last press clears that too.
TEST_P(LeanRules, EachKeyTogglesItsSideAndClearsTheOther) {
  for (KeyCode k : GetParam().presses) Press(k);
  EXPECT_EQ(player->lean_left, GetParam().left);
  EXPECT_EQ(player->lean_right, GetParam().right);
  EXPECT_FALSE(player->lean_left && player->lean_right);
}

INSTANTIATE_TEST_SUITE_P(
    Lean, LeanRules,
    ::testing::Values(LeanCase{"E", {KeyCode::E}, false, true}, LeanCase{"EE", {KeyCode::E, KeyCode::E}, false, false},
                      LeanCase{"EQ", {KeyCode::E, KeyCode::Q}, true, false},
                      LeanCase{"QE", {KeyCode::Q, KeyCode::E}, false, true},
                      LeanCase{"QQ", {KeyCode::Q, KeyCode::Q}, false, false},
                      LeanCase{"EQQ", {KeyCode::E, KeyCode::Q, KeyCode::Q}, false, false}),
    [](const ::testing::TestParamInfo<LeanCase>& p) { return std::string(p.param.name); });

// --- kick -------------------------------------------------------------------------------------

TEST_F(MovementTest, AKickDuringAReloadCancelsItClearsTheLeanAndLocksFor095Seconds) {
  gunScript->Reloading = true;  // a reload running
  // The lean comes from a real key press, so the kick has a lean to clear; the assert below makes
  // sure of it before the kick starts.
  Press(KeyCode::E);
  ASSERT_TRUE(player->lean_right);
  keys->SetKey(KeyCode::C, true);
  Step();
  keys->SetKey(KeyCode::C, false);
  EXPECT_TRUE(player->Kicking);
  EXPECT_TRUE(player->IsAction);
  EXPECT_FALSE(controller->canrotate);
  EXPECT_FALSE(gunScript->Reloading) << "the reload is cancelled";
  EXPECT_FALSE(player->lean_left || player->lean_right);
  EXPECT_TRUE(gun->activeSelf()) << "the gun stays in hand";
  // Here the count starts after the kick's own frame, unlike the vault's. 0.95 s is 60.8 frames,
  // so 60 frames later the lock must still hold and on the 61st it is gone.
  Step(60);  // 0.9375 s
  EXPECT_TRUE(player->IsAction);
  Step();  // 0.953 s: StopKick at 0.95 s
  EXPECT_FALSE(player->IsAction);
  EXPECT_FALSE(player->Kicking);
  EXPECT_TRUE(controller->canrotate);
}

TEST_F(MovementTest, TheNextKickComesOnlyAfterTheCoolDown) {
  keys->SetKey(KeyCode::C, true);
  Step();
  keys->SetKey(KeyCode::C, false);
  // The blocked press then falls on the 76th frame after the kick, 1.1875 s, just under the 1.2 s
  // cool-down. The first kick's lock ended at 0.95 s, so it is the cool-down that is tested.
  Step(75);  // 76 frames after the kick frame come next: 1.1875 s, cool-down left
  keys->SetKey(KeyCode::C, true);
  Step();
  keys->SetKey(KeyCode::C, false);
  EXPECT_FALSE(player->Kicking) << "kicked again before 1.2 s";
  // A frame with the key up, the 77th, so that the 78th sees a new press and not a key held since
  // the blocked attempt.
  Step();
  keys->SetKey(KeyCode::C, true);
  Step();  // 78 frames after: 1.22 s
  keys->SetKey(KeyCode::C, false);
  EXPECT_TRUE(player->Kicking);
}

// --- knife and handcuffs ------------------------------------------------------------------

TEST_F(MovementTest, AStabHitsEveryHostileInReachFor150AtTwoTenthsOfASecond) {
  // Three hostiles, so that a knife which hits just the first object in its probe would fail.
  std::vector<EnemyHealth*> inReach;
  for (int i = 0; i < 3; ++i) {
    GameObject& h = Hostile();
    player->KnifeDetect->AddObject(h);
    inReach.push_back(h.GetComponent<EnemyHealth>());
  }
  // Never added to the probe: it shows that the damage goes by reach and not to every hostile in
  // the world.
  EnemyHealth& away = *Hostile().GetComponent<EnemyHealth>();
  keys->SetKey(KeyCode::V, true);
  Step();
  keys->SetKey(KeyCode::V, false);
  EXPECT_FALSE(gun->activeSelf()) << "the gun goes away at once";
  EXPECT_TRUE(player->KnifeGO->activeSelf());
  Step(12);  // 12/64 s after the stab
  for (EnemyHealth* h : inReach) EXPECT_EQ(h->Health, 1000.0f);
  Step();  // 13/64 s: KnifeHit at 0.2 s
  for (EnemyHealth* h : inReach) EXPECT_EQ(h->Health, 850.0f);
  EXPECT_EQ(away.Health, 1000.0f);
  // With the 13 frames already run this is 43 frames, 0.67 s after the stab, past the 0.6 s at
  // which the gun returns.
  Step(30);  // back after 0.6 s
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_FALSE(player->KnifeGO->activeSelf());
}

TEST_F(MovementTest, NoStabWhileAimingOrLockedOrWithTheGunAway) {
  GameObject& h = Hostile();
  player->KnifeDetect->AddObject(h);
  // Each blocker is applied alone and undone at the end of its round, so that a later round can't
  // pass because of an earlier blocker.
  const std::vector<std::function<void()>> blockers{
      [&] { gunScript->Aiming = true; }, [&] { player->IsAction = true; }, [&] { gun->SetActive(false); }};
  for (const auto& block : blockers) {
    block();
    Press(KeyCode::V);
    // A stab lands 13 frames after it starts, so these frames leave time for a wrongly allowed one
    // to do its damage. Health is checked once at the end, since lost health would still show
    // then.
    Step(20);
    gunScript->Aiming = false;
    player->IsAction = false;
    gun->SetActive(true);
  }
  EXPECT_EQ(h.GetComponent<EnemyHealth>()->Health, 1000.0f);
}

TEST_F(MovementTest, ASurrenderedHostileInReachIsHandcuffedWithinHalfASecondWithoutInput) {
  Step(64);  // the periodic checks have begun
  GameObject& hands = Hostile(100, true);
  // In the same probe as the surrendered one and different only in IsSurrender, so the flag is
  // what decides.
  GameObject& armed = Hostile(100, false);
  player->KnifeDetect->AddObject(hands);
  player->KnifeDetect->AddObject(armed);
  // 32 frames are 0.5 s, one full interval of the periodic check, so one check falls in it
  // wherever the interval began.
  Step(32);
  EXPECT_TRUE(hands.GetComponent<EnemyAI>()->IsHandCuffed);
  EXPECT_FALSE(armed.GetComponent<EnemyAI>()->IsHandCuffed);
}

// --- rope -------------------------------------------------------------------------------------

TEST_F(MovementTest, ClimbingStopsOnceTheRopeIsHalfAMetreAndDescendingPaysItOut) {
  SpringJoint& rope = *player->hookspring;
  // The state of a player already hanging is written directly, which skips the firing and the
  // hook's flight. t_hook runs from 0, hook at home, to 1, hook at the wall.
  player->IsRappelling = player->OnRappel = true;
  player->HasLeftGroundToRappel = true;
  player->t_hook = 1.0f;
  rope.SetMaxDistance(0.6f);
  keys->SetAxis(Axis::Vertical, 1.0f);
  Step();
  // Climbing takes in 4 m of rope a second, 0.0625 m a frame, so 0.6 becomes 0.5375.
  EXPECT_FLOAT_EQ(rope.maxDistance(), 0.6f - 4.0f / 64.0f);
  Step();
  // The limit is tested before the step, not after it: 0.5375 is above 0.5, so one more step is
  // taken and the rope ends at 0.475. It may thus end below 0.5 by less than one step.
  EXPECT_FLOAT_EQ(rope.maxDistance(), 0.6f - 8.0f / 64.0f);  // it was still above 0.5
  Step(10);
  EXPECT_FLOAT_EQ(rope.maxDistance(), 0.6f - 8.0f / 64.0f) << "climbed on below half a metre";
  EXPECT_EQ(rope.minDistance(), rope.maxDistance()) << "the rope is not of fixed length";
  EXPECT_EQ(rope.spring(), player->initialspring);
  keys->SetAxis(Axis::Vertical, -1.0f);
  Step(4);
  // Four frames at the same speed pay out 0.25 m, from 0.475 to 0.725. Being under half a metre
  // stops the climb but not the descent.
  EXPECT_FLOAT_EQ(rope.maxDistance(), 0.6f - 8.0f / 64.0f + 16.0f / 64.0f);
}

// The state just before the frame under test; stops says whether the rope has let go after it. The
// order of the flags matters, as the cases below fill them by position.
struct LetGoCase {
  const char* name;
  bool grounded, leftGround, jumping, groundProbe, pressB, locked;
  bool stops;
};

class RopeLetGo : public MovementTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(RopeLetGo, TheRopeLetsGoOnLandingOnBOnTheGroundAndOnGroundDuringAPushOff) {
  const LetGoCase& c = GetParam();
  if (c.grounded) Ground().AddObject(GroundMarker());
  if (c.groundProbe) player->Rappel_GroundDetect->AddObject(Marker("Wall"));
  // One frame with the contacts in place and no rope yet, so that the ground is already known when
  // the rope state is written.
  Step();
  player->IsRappelling = player->OnRappel = true;
  player->HookPrefab->SetActive(true);
  player->t_hook = 1.0f;
  player->HasLeftGroundToRappel = c.leftGround;
  player->RappelJumping = player->StartRappelJump = c.jumping;
  player->IsAction = c.locked;
  if (c.pressB) keys->SetKey(KeyCode::B, true);
  Step();
  keys->SetKey(KeyCode::B, false);
  EXPECT_EQ(!player->IsRappelling, c.stops);
  // The remaining checks are about what letting go clears, which does not apply while the rope
  // still holds.
  if (!c.stops) return;
  EXPECT_FALSE(player->OnRappel);
  EXPECT_FALSE(player->HasLeftGroundToRappel);
  EXPECT_FALSE(player->HookPrefab->activeSelf());
}

// The cases come in near pairs. Landed and OnTheGroundNeverLeftIt differ in leftGround alone,
// which keeps a rope fired from the floor from ending at once. GroundUnderAPushOff and Hanging
// differ in the jump: the ground probe ends the rope during a push-off, not while hanging.
INSTANTIATE_TEST_SUITE_P(
    Rope, RopeLetGo,
    ::testing::Values(LetGoCase{"Landed", true, true, false, false, false, false, true},
                      LetGoCase{"OnTheGroundNeverLeftIt", true, false, false, false, false, false, false},
                      LetGoCase{"LandedDuringAPushOff", true, true, true, false, false, false, false},
                      LetGoCase{"BOnTheGround", true, false, false, false, true, false, true},
                      LetGoCase{"BOnTheGroundLocked", true, false, false, false, true, true, false},
                      LetGoCase{"GroundUnderAPushOff", false, true, true, true, false, false, true},
                      LetGoCase{"Hanging", false, true, false, true, false, false, false}),
    [](const ::testing::TestParamInfo<LetGoCase>& p) { return std::string(p.param.name); });

TEST_F(MovementTest, BInTheAirAtTheWallPushesOffAndTheFirstHalfSecondEnds) {
  player->IsRappelling = player->OnRappel = true;
  player->HookPrefab->SetActive(true);
  player->t_hook = 1.0f;
  player->HasLeftGroundToRappel = true;
  GameObject& wall = Marker("Wall");
  player->Rappel_ForwardDetect->AddObject(wall);
  keys->SetKey(KeyCode::B, true);
  Step();
  keys->SetKey(KeyCode::B, false);
  EXPECT_TRUE(player->StartRappelJump);
  EXPECT_TRUE(player->RappelJumping);
  // The push-off sets a speed of 10 m/s straight back from where the player faces.
  EXPECT_LT(Distance(player->rb->velocity(), player->transform().forward() * -10.0f), 1e-4f);
  player->Rappel_ForwardDetect->RemoveObject(wall);  // swung away from the wall
  // The push-off frame is not counted: 31 frames are 0.484 s and the 32nd lands exactly on 0.5 s.
  Step(31);
  EXPECT_TRUE(player->StartRappelJump);
  Step();  // 32/64 s: RappelJump at 0.5 s
  EXPECT_FALSE(player->StartRappelJump);
  EXPECT_TRUE(player->RappelJumping) << "still swinging until back at the wall";
  // The wall has to be touched again after StartRappelJump has ended. On the push-off frame it was
  // in the probe as well, and RappelJumping stayed set.
  player->Rappel_ForwardDetect->AddObject(wall);
  Step();
  EXPECT_FALSE(player->RappelJumping) << "back on the wall";
}

TEST_F(MovementTest, OnTheRopeBelowAWallTopForwardVaultsOverItAtOnce) {
  player->OnRappel = true;
  player->vaultLow->AddObject(Marker("Wall"));
  keys->SetAxis(Axis::Vertical, 1.0f);
  // One frame is enough here, where a walking player needs 13. The probe above stays empty, which
  // is what lets the vault start.
  Step();
  EXPECT_TRUE(player->Vaulting) << "from the rope no held time is needed";
}

TEST_F(MovementTest, TheHookLineShowsOnlyWhileTheHookIsOutAndEndsAtTheHook) {
  LineRenderer& line = *player->hookrend;
  player->IsRappelling = true;
  player->rappelhitpoint = player->HookLaunchPos->transform().position() + Vec3{0, 0, 3};
  player->HookPrefab->SetActive(true);
  // The flight takes 0.1 s, so one frame of 1/64 s moves t_hook by 0.156. The hook is under way,
  // and the line must follow it there rather than reach to the hit point.
  Step();  // t_hook 0.156
  EXPECT_TRUE(line.enabled());
  ASSERT_EQ(line.positionCount(), 2);
  EXPECT_EQ(line.GetPosition(0), player->hookstart->transform().position());
  EXPECT_EQ(line.GetPosition(1), player->HookPrefab->transform().position());
  // One frame out is undone by one frame back, so t_hook is at 0 after the next step and the line
  // must be hidden.
  player->IsRappelling = false;  // the hook flies back, in 0.1 s
  Step();
  EXPECT_FALSE(line.enabled()) << "t_hook " << player->t_hook;
  EXPECT_EQ(player->t_hook, 0.0f);
}

class RopeTest : public PlayerTest {
 protected:
  // Does not spawn the player, unlike the fixture above. A test places its boxes first and then
  // calls SpawnPlayer, so the player starts in a finished scene.
  void SetUp() override { Build(true); }
};

// The scene and the player's state at the moment B is pressed. wallDistance is the z of the wall's
// near face, with the player at z = 0.
struct RopeCase {
  const char* name;
  float wallDistance;
  const char* tag;
  bool boundary, floor, canrotate, hookOut, locked, gunOut;
  bool fires;
};

class RopeRules : public RopeTest, public ::testing::WithParamInterface<RopeCase> {};

TEST_P(RopeRules, FireAtAWallWithinReachWithAFreeLookOnTheGround) {
  const RopeCase& c = GetParam();
  if (c.floor) Box({0, -0.1f, 0}, {10, 0.2f, 10}, "Wall", "Floor");
  // The wall is 2 m deep, so its centre lies 1 m behind its face: for a distance of 6 the centre
  // is at z = 7 and the face at z = 6.
  GameObject& wall = Box({0, 2, 1.0f + c.wallDistance}, {6, 6, 2}, c.tag, "Wall");
  if (c.boundary) wall.AddComponent<BoundaryWall>();
  SpawnPlayer({0, 1.0f, 0});
  // Gives the player time to settle on the floor; without a floor it is falling. The assert that
  // follows proves the ground state before the case relies on it.
  Frames(10, kExactFrame);
  ASSERT_EQ(controller->m_IsGrounded, c.floor);
  controller->canrotate = c.canrotate;
  // Any value above 0 means the hook is not home yet, which must block a new shot.
  if (c.hookOut) player->t_hook = 0.05f;
  player->IsAction = c.locked;
  gun->SetActive(c.gunOut);
  keys->SetKey(KeyCode::B, true);
  Frames(1, kExactFrame);
  keys->SetKey(KeyCode::B, false);
  EXPECT_EQ(player->IsRappelling, c.fires);
  if (!c.fires) return;
  EXPECT_NEAR(player->rappelhitpoint.z, c.wallDistance, 1e-3f);
  // The hook leaves 0.83 s later and reaches the wall 0.1 s after that.
  Frames(53, kExactFrame);  // 53/64 s = 0.828 s
  EXPECT_FALSE(player->HookPrefab->activeSelf());
  Frames(1, kExactFrame);
  ASSERT_TRUE(player->HookPrefab->activeSelf());
  // Seven frames are 0.109 s, just over the flight time of 0.1 s, so the hook has arrived and sits
  // on the hit point.
  Frames(7, kExactFrame);
  EXPECT_LT(Distance(player->HookPrefab->transform().position(), player->rappelhitpoint), 1e-4f);
  EXPECT_TRUE(player->hookrend->enabled()) << "the rope's line is hidden while the hook is out";
}

INSTANTIATE_TEST_SUITE_P(
    Rope, RopeRules,
    ::testing::Values(RopeCase{"Fires", 6, "Wall", false, true, true, false, false, true, true},
                      RopeCase{"AtTheReach", 24.9f, "Wall", false, true, true, false, false, true, true},
                      RopeCase{"BeyondTheReach", 25.5f, "Wall", false, true, true, false, false, true, false},
                      RopeCase{"NotAWall", 6, "Glass", false, true, true, false, false, true, false},
                      RopeCase{"BoundaryWall", 6, "Wall", true, true, true, false, false, true, false},
                      RopeCase{"InTheAir", 6, "Wall", false, false, true, false, false, true, false},
                      RopeCase{"LookLocked", 6, "Wall", false, true, false, false, false, true, false},
                      RopeCase{"HookNotBack", 6, "Wall", false, true, true, true, false, true, false},
                      RopeCase{"ActionLock", 6, "Wall", false, true, true, false, true, true, false},
                      RopeCase{"GunAway", 6, "Wall", false, true, true, false, false, false, false}),
    [](const ::testing::TestParamInfo<RopeCase>& p) { return std::string(p.param.name); });

TEST_F(RopeTest, SidewaysAlongTheWallStopsAtItsEdge) {
  // A wall 4 m wide whose face is at z = 0.6, right in front of the hanging player.
  Box({0, 5, 0.85f}, {4, 10, 0.5f}, "Wall", "Wall");
  SpawnPlayer({0, 5, 0});
  // Without gravity the player keeps its height, so the sideways move is the thing under test.
  player->rb->SetUseGravity(false);
  player->IsRappelling = player->OnRappel = true;
  player->HasLeftGroundToRappel = true;
  player->t_hook = 1.0f;
  // A box far below, put into the probe by hand, keeps the wall contact on however the player
  // swings. The real wall could leave the probe near its edge.
  player->Rappel_ForwardDetect->AddObject(Box({0, -50, 0}, {1, 1, 1}));  // the wall is in front
  GameObject& anchor = *player->springObject;
  anchor.transform().SetPosition({0, 6, 0.6f});
  player->hookspring->SetMaxDistance(1.0f);
  keys->SetAxis(Axis::Horizontal, 1.0f);
  // The distance the anchor moves in one frame. The speed is per frame at 60 frames a second, so a
  // frame of 1/64 s moves it by 0.9375 of that value.
  const float step = player->RappelSpeedHorizontal * kExactFrame * 60.0f;
  float last = anchor.transform().position().x;
  int still = 0;
  for (int f = 0; f < 400 && still < 10; ++f) {
    Frames(1, kExactFrame);
    const float x = anchor.transform().position().x;
    // Ten frames in a row without any change count as stopped; 400 frames is the bound if it never
    // stops.
    still = x == last ? still + 1 : 0;
    last = x;
  }
  // The probe 0.5 m ahead of the anchor (0.1 m half size) must still touch the wall: the
  // anchor stops on the first step past x = 2 - 0.5 + 0.1.
  EXPECT_GT(last, 1.6f - 1e-4f);
  // The stop comes on the first step past 1.6, so the anchor can overshoot by up to one step. The
  // small tolerance covers rounding.
  EXPECT_LE(last, 1.6f + step + 1e-4f);
  EXPECT_NEAR(player->Rappel_Horizontal_Direction.x, 1.0f, 1e-4f);
}

TEST_F(RopeTest, FiredAtAWallTheRopeHoldsOnceTheHookIsThereClimbsAndLetsGoOnLanding) {
  Box({0, -0.1f, 0}, {10, 0.2f, 10}, "Wall", "Floor");
  Box({0, 4, 0.85f}, {6, 8, 0.5f}, "Wall", "Wall");  // its face 0.6 m ahead
  SpawnPlayer({0, 1.0f, 0});
  Frames(10, kExactFrame);
  keys->SetKey(KeyCode::B, true);
  Frames(1, kExactFrame);
  keys->SetKey(KeyCode::B, false);
  ASSERT_TRUE(player->IsRappelling);
  // The hook leaves on the 54th frame after the shot and needs about seven more, so at 55 it is in
  // flight and ten frames later it has arrived.
  Frames(55, kExactFrame);  // the hook is on its way
  EXPECT_FALSE(player->OnRappel) << "the rope held before the hook reached the wall";
  Frames(10, kExactFrame);
  ASSERT_TRUE(player->OnRappel);
  const Vec3 anchor = player->springObject->transform().position();
  EXPECT_LT(Distance(anchor, player->rappelhitpoint + Vec3::Up()), 1e-4f) << "the rope is not tied 1 m above the hook";
  const float startY = player->transform().position().y;
  keys->SetAxis(Axis::Vertical, 1.0f);
  // 48 frames are 0.75 s, enough to take in 3 m of rope at 4 m/s, so the rope is down to its
  // half-metre limit well before the end.
  Frames(48, kExactFrame);
  EXPECT_LE(player->hookspring->maxDistance(), 0.5f);
  EXPECT_GT(player->transform().position().y, startY + 0.5f) << "climbing did not lift the player";
  keys->SetAxis(Axis::Vertical, -1.0f);
  bool landed = false;
  // Allows 4 s for the way down and stops at the first frame on which the rope has let go.
  for (int f = 0; f < 4 * 64 && !landed; ++f) {
    Frames(1, kExactFrame);
    landed = !player->IsRappelling;
  }
  keys->SetAxis(Axis::Vertical, 0.0f);
  EXPECT_TRUE(landed) << "back on the floor the rope did not let go";
  EXPECT_FALSE(player->OnRappel);
  EXPECT_FALSE(player->HookPrefab->activeSelf());
}

TEST_F(RopeTest, AStabKnocksAPropInFrontOverAndShovesTheDead) {
  Box({0, -0.1f, 0}, {10, 0.2f, 10}, "Wall", "Floor");
  GameObject& prop = Box({0, 1.7f, 1.4f}, {0.4f, 0.4f, 0.4f}, "Untagged", "Props");
  prop.AddComponent<Rigidbody>().SetMass(2);
  Props& chair = prop.AddComponent<Props>();
  // Beside the prop and not behind it, so that both can be hit by the same stab.
  GameObject& dead = Box({0.5f, 1.7f, 1.0f}, {0.3f, 0.3f, 0.3f}, "EnemyDeathCollider", "Ragdoll");
  // A tripwire within reach to the left, its charge and trap above the wire.
  GameObject& trap = world.CreateObject("trap");
  Mine& mine = trap.AddComponent<Mine>();
  WireTrap& wireTrap = trap.AddComponent<WireTrap>();
  GameObject& wire = Box({-0.5f, 1.7f, 1.0f}, {0.4f, 0.02f, 0.02f}, "MineString", "Gadget");
  // The knife meets the wire, while the flags checked at the end are on the parent, so cutting has
  // to work its way up from the wire.
  wire.transform().SetParent(&trap.transform());
  Rigidbody& limb = dead.AddComponent<Rigidbody>();
  SpawnPlayer({0, 1.0f, 0});
  // Has to follow SpawnPlayer, as there is no player to change before it.
  player->AllSolids |= world.layers().GetMask({"Props"});  // as the shipped mask has it
  Frames(10, kExactFrame);
  // The prop starts kinematic, held in place. Without this check the one after the stab would
  // prove nothing.
  ASSERT_TRUE(prop.GetComponent<Rigidbody>()->isKinematic());
  keys->SetKey(KeyCode::V, true);
  Frames(1, kExactFrame);
  keys->SetKey(KeyCode::V, false);
  Frames(13, kExactFrame);
  EXPECT_FALSE(chair.rb->isKinematic()) << "the knife did not knock the prop";
  // The hit has landed by now; these frames let the physics carry the prop far enough to measure.
  Frames(6, kExactFrame);
  EXPECT_GT(prop.transform().position().z, 1.4f) << "the prop was not pushed away";
  EXPECT_GT(limb.velocity().z, 0.5f) << "the dead hostile's limb was not shoved away";
  EXPECT_TRUE(mine.disabled && wireTrap.disabled) << "the wire in reach was not cut";
}

TEST_F(RopeTest, TheShippedVaultClearsAWaistHighCounter) {
  Box({0, -0.1f, 0}, {10, 0.2f, 10}, "Wall", "Floor");
  Box({0, 0.5f, 1.0f}, {3, 1.0f, 0.6f}, "Wall", "Wall");  // 1 m high, 0.6 m deep, 0.7 m ahead
  SpawnPlayer({0, 1.0f, 0});
  keys->SetAxis(Axis::Vertical, 1.0f);
  bool vaulted = false;
  // 90 frames are 1.4 s: time to walk to the counter, hold forward for 0.2 s against it and finish
  // a vault of 0.45 s.
  for (int f = 0; f < 90; ++f) {
    Frames(1, kExactFrame);
    vaulted |= player->Vaulting;
  }
  keys->SetAxis(Axis::Vertical, 0.0f);
  // With forward released the player has almost a second to come to rest, so the height below is
  // that of standing and not of a fall.
  Frames(60, kExactFrame);
  ASSERT_TRUE(vaulted) << "pressed against the counter the player never vaulted";
  const Vec3 p = player->transform().position();
  // The counter's far face is at z = 1.0 + 0.3 = 1.3. The extra 0.35 m asks for the body to be
  // clear of it, not on top.
  EXPECT_GT(p.z, 1.3f + 0.35f) << "the player did not get past the counter";
  EXPECT_NEAR(p.y, 1.0f, 0.05f) << "the player is not back on the floor";
}

class KnifeCheckTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    // Props is in the mask because both the chair and the wire in the test are on that layer.
    manager->KnifeCheckLayerMask = world.layers().GetMask({"Wall", "Floor", "Glass", "Door", "Props"});
    prompt = &world.CreateObject("Kick");
    // Starts hidden, so the prompt can be visible later only if something in the run showed it.
    prompt->SetActive(false);
    manager->Kick = prompt;
    knifeButton = &world.CreateObject("Knife");
    tint = &knifeButton->AddComponent<Image>();
    manager->knife = knifeButton;
  }
  GameObject* prompt = nullptr;
  GameObject* knifeButton = nullptr;
  Image* tint = nullptr;
};

TEST_F(KnifeCheckTest, AKickablePropInViewShowsThePromptWhereItIsAndAWireTintsTheKnife) {
  GameObject& chair = Box({0, 1.7f, 1.2f}, {0.5f, 0.5f, 0.5f}, "Untagged", "Props");
  chair.AddComponent<PickUpColliders>().KickCollider = true;
  Box({0, -0.1f, 0}, {10, 0.2f, 10}, "Wall", "Floor");
  SpawnPlayer({0, 1.0f, 0});
  // 70 frames are 1.09 s, just past the first check at 1 s and well before the second at 1.5 s.
  Frames(70, kExactFrame);  // the check runs every 0.5 s from 1 s after the start
  ASSERT_TRUE(player->hasPickup);
  EXPECT_EQ(player->curPickup.get(), chair.GetComponent<PickUpColliders>());
  EXPECT_TRUE(prompt->activeSelf());
  // The prompt lives in screen coordinates, so the chair's world position is projected with the
  // player's camera before the two are compared.
  const Vec3 screen = player->cam->WorldToScreenPoint(chair.transform().position());
  EXPECT_LT(Distance(prompt->transform().position(), screen), 1e-3f);
  EXPECT_EQ(tint->color, Color::White());
  // Gone from view, the prompt goes at the next check; a wire ahead tints the knife green.
  chair.SetActive(false);
  Box({0, 1.7f, 1.0f}, {0.5f, 0.05f, 0.05f}, "MineString", "Props");
  // Brings the total to 102 frames or 1.59 s, past the check at 1.5 s, which is the first to see
  // the new scene.
  Frames(32, kExactFrame);
  EXPECT_FALSE(player->hasPickup);
  EXPECT_FALSE(prompt->activeSelf());
  // The extra brackets keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(tint->color, (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace stackup::test
