// Explosions and traps on the player through SoundCamshakeRadius: line of sight for flashes
// and damage, the flash probe, camera shake weakening with distance, hostiles alerted.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/AllyAI.h"
#include "game/ai/EnemyAI.h"
#include "game/player/Player.h"
#include "game/player/SoundCamshakeRadius.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup::test {
namespace {

// A player standing at the origin facing +z on a floor, and a source of area effects.
void BuildStage(PlayerScene& s) {
  s.Build(true);
  // The box is 1 high and centred at -0.5, which puts the floor's surface at y = 0. The half
  // second afterwards lets the player come to rest before anything is measured.
  s.Box({0, -0.5f, 0}, {80, 1, 80});
  s.SpawnPlayer({0, 1.0f, 0});
  s.Seconds(0.5f);
}

// The object has no collider, so it suits the calls that are told outright whether walls count.
// The frame gives the new component time to start before it is used.
SoundCamshakeRadius& Source(PlayerScene& s, const Vec3& at) {
  GameObject& o = s.world.CreateObject("Grenade");
  o.transform().SetPosition(at);
  auto& area = o.AddComponent<SoundCamshakeRadius>();
  s.Frames(1);
  return area;
}

class AreaEffectsTest : public PlayerTest {
 protected:
  void SetUp() override { BuildStage(*this); }
  bool Flashed() const { return player->canvasAnims->GetBool("Flashed"); }
  // Six wide and three high from the floor up, so it covers the straight line at about y = 1
  // between the player and a source behind it.
  void Wall(float z) { Box({0, 1.5f, z}, {6, 3, 0.3f}, "Wall", "Wall"); }
  void Settle() {
    // Objects were just placed through their transforms; physics must take over those positions
    // before a line of sight can hit them. The two frames then let volumes notice who is inside.
    physics->SyncTransforms();
    Frames(2);
  }
};

TEST_F(AreaEffectsTest, AFlashThroughAWallOnlyBlindsWhenItPassesWalls) {
  Wall(2.0f);
  Settle();
  SoundCamshakeRadius& flash = Source(*this, {0, 1.0f, 4.0f});
  const struct {
    bool throughwall, blinded;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    // Clears the flash of the previous row, which would otherwise still show and hide a wrong
    // result.
    player->StopFlash();
    Frames(1);
    flash.PlayerFlash(10.0f, 2.0f, c.throughwall);
    Frames(1);
    EXPECT_EQ(Flashed(), c.blinded) << "throughwall " << c.throughwall;
  }
}

TEST_F(AreaEffectsTest, AFlashInTheOpenBlindsAndOneOutOfRangeDoesNot) {
  SoundCamshakeRadius& flash = Source(*this, {0, 1.0f, 4.0f});
  // The source is 4 away: a reach of 3 falls short and one of 5 covers it. The miss comes first,
  // while no earlier flash can be mistaken for it.
  flash.PlayerFlash(3.0f, 2.0f, false);
  Frames(1);
  EXPECT_FALSE(Flashed());
  flash.PlayerFlash(5.0f, 2.0f, false);
  Frames(1);
  EXPECT_TRUE(Flashed());
  // Just over the flash's duration of 2 seconds, so it must have ended by itself.
  Seconds(2.1f);
  EXPECT_FALSE(Flashed());
}

// Here PlayerFlash is called without the wall flag, the form that also depends on whether the
// player is looking at the flashbang. The middle row differs from the first only in the sign of z.
TEST_F(AreaEffectsTest, AFlashbangBlindsOnlyWhenThePlayerSeesItAndNoWallIsBetween) {
  const struct {
    const char* name;
    Vec3 at;
    bool wall;
    bool blinded;
  } cases[] = {
      {"in front, in the open", {0, 1.0f, 5.0f}, false, true},
      {"behind the player", {0, 1.0f, -5.0f}, false, false},
      {"in front, behind a wall", {0, 1.0f, 5.0f}, true, false},
  };
  for (const auto& c : cases) {
    GameObject* wall = c.wall ? &Box({0, 1.5f, 2.5f}, {6, 3, 0.3f}, "Wall", "Wall") : nullptr;
    // Unlike the bare grenade, the flashbang has a collider, a tag and a layer, because the
    // player's probe has to find it.
    GameObject& bang = Box(c.at, {0.1f, 0.1f, 0.1f}, "Flashbang", "Gadget");
    auto& area = bang.AddComponent<SoundCamshakeRadius>();
    Settle();
    area.PlayerFlash(10.0f, 3.0f);
    Frames(1);
    EXPECT_EQ(Flashed(), c.blinded) << c.name;
    // Out of the probe first: an object destroyed inside a volume stays listed.
    bang.transform().SetPosition({200, 200, 200});
    Settle();
    world.Destroy(bang);
    if (wall) world.Destroy(*wall);
    // A flash of 3 seconds would outlast the few frames between rows.
    player->StopFlash();
    Settle();
  }
}

TEST_F(AreaEffectsTest, BlastDamageFollowsTheSameLineRule) {
  Wall(2.0f);
  Settle();
  SoundCamshakeRadius& blast = Source(*this, {0, 1.0f, 4.0f});
  blast.PlayerDamage(30.9f, 6.0f, false);
  EXPECT_EQ(player->health, 100);
  blast.PlayerDamage(30.9f, 6.0f, true);
  // The fraction is dropped from the damage, not from the result: 100 - 30 is 70, whereas cutting
  // 100 - 30.9 = 69.1 would leave 69.
  EXPECT_EQ(player->health, 70);  // truncated to whole health
}

TEST_F(AreaEffectsTest, TheSquadmateIsFlashedAndHurtInTheOpen) {
  GameObject& mate = world.CreateObject("Squadmate");
  mate.transform().SetPosition({3, 1, 0});
  AllyAI& ally = mate.AddComponent<AllyAI>();
  // The collider sits on a child while AllyAI is on the parent, so this also covers a squadmate
  // hit through a child's collider.
  GameObject& body = world.CreateObject("Body", &mate.transform());
  body.SetLayer(world.layers().NameToLayer("Player"));
  body.AddComponent<BoxCollider>(Vec3{}, Vec3{0.6f, 1.8f, 0.6f});
  Settle();
  SoundCamshakeRadius& blast = Source(*this, {3, 1, 3});
  blast.PlayerDamage(40.0f, 5.0f, false);
  EXPECT_EQ(ally.AllyHealth, 60);
  blast.PlayerFlash(5.0f, 2.0f, false);
  EXPECT_TRUE(ally.IsDownedOrFlashed);
}

TEST_F(AreaEffectsTest, HostilesInRangeTurnTowardTheNoise) {
  auto hostile = [&](const Vec3& at) -> EnemyAI& {
    GameObject& o = Box(at, {0.6f, 1.8f, 0.6f}, "enemy", "EnemyMainCol");
    return o.AddComponent<EnemyAI>();
  };
  // From the noise at x = 2, this one is 2 away and the other 18, on either side of the reach of
  // 5.
  EnemyAI& near = hostile({4, 1, 0});
  EnemyAI& far = hostile({20, 1, 0});
  Settle();
  SoundCamshakeRadius& noise = Source(*this, {2, 1, 0});
  noise.SoundAlert(5.0f);
  EXPECT_TRUE(near.IsLookingAt);
  EXPECT_EQ(near.LookPos, (Vec3{2, 1, 0}));
  EXPECT_FALSE(far.IsLookingAt);
  noise.SoundAlertOrigin(5.0f, {19, 1, 0}, 4);
  EXPECT_TRUE(far.IsLookingAt);
  // The hostile looks at the origin that was passed in, not at x = 2, where the component's own
  // object stands.
  EXPECT_EQ(far.LookPos, (Vec3{19, 1, 0}));
}

TEST_F(AreaEffectsTest, ANoiseReachesHostilesByTheirOwnColliders) {
  // The noise is at (2, 1, 0) with a reach of 5: a collider whose face is at x = 7 touches it.
  struct Case {
    const char* name;
    float x;
    bool trigger, disabled, onChild, heard;
  };
  // Boxes are 0.5 wide, so a centre at 7.25 puts the near face at 7.25 - 0.25 = 7, exactly 2 + 5,
  // which still counts. Adding 1/64, which a float holds exactly, moves the face just out of
  // reach. The rows at 4 are well inside and fail only for the reason they name.
  const Case cases[] = {
      {"face exactly at the reach", 7.25f, false, false, false, true},
      {"face just past the reach", 7.25f + 1.0f / 64, false, false, false, false},
      {"only a trigger in reach", 4.0f, true, false, false, false},
      {"collider switched off", 4.0f, false, true, false, false},
      {"collider on a child without a controller", 4.0f, false, false, true, false},
  };
  std::vector<EnemyAI*> hostiles;
  for (const Case& c : cases) {
    GameObject& root = world.CreateObject(c.name);
    root.transform().SetPosition({c.x, 1, 0});
    GameObject& holder = c.onChild ? world.CreateObject("body", &root.transform()) : root;
    holder.SetLayer(world.layers().NameToLayer("EnemyMainCol"));
    auto& box = holder.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 1.8f, 0.5f});
    box.SetIsTrigger(c.trigger);
    box.SetEnabled(!c.disabled);
    // The controller is on the root even when the collider is on the child, which is the situation
    // the last row tests.
    hostiles.push_back(&root.AddComponent<EnemyAI>());
  }
  Settle();
  Source(*this, {2, 1, 0}).SoundAlert(5.0f);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(hostiles[i]->IsLookingAt, cases[i].heard) << cases[i].name;
}

// A hostile's own colliders are worked out once and again whenever its components change: one
// added after the first noise is heard by, one destroyed is not once it is gone.
TEST_F(AreaEffectsTest, ANoiseFollowsTheColliderAHostileHasNow) {
  GameObject& root = world.CreateObject("hostile");
  root.transform().SetPosition({4, 1, 0});
  root.SetLayer(world.layers().NameToLayer("EnemyMainCol"));
  EnemyAI& ai = root.AddComponent<EnemyAI>();
  Settle();
  SoundCamshakeRadius& noise = Source(*this, {2, 1, 0});
  noise.SoundAlert(5.0f);
  EXPECT_FALSE(ai.IsLookingAt) << "no collider yet";
  auto& box = root.AddComponent<BoxCollider>(Vec3{}, Vec3{0.6f, 1.8f, 0.6f});
  Settle();
  noise.SoundAlert(5.0f);
  EXPECT_TRUE(ai.IsLookingAt) << "the collider added since";
  ai.IsLookingAt = false;
  world.Destroy(box);
  noise.SoundAlert(5.0f);
  EXPECT_TRUE(ai.IsLookingAt) << "there until the frame ends, as an overlap finds it";
  ai.IsLookingAt = false;
  Settle();
  noise.SoundAlert(5.0f);
  EXPECT_FALSE(ai.IsLookingAt) << "gone";
}

// How far the player's main camera shaker moves in the first frame of a shake from `distance`.
float ShakeOffsetAt(float distance) {
  // A fresh scene for each distance, so no shake left over from an earlier call adds to the
  // measured offset.
  PlayerScene s;
  BuildStage(s);
  // Measured from where the player has come to rest, so the distance is exact whatever its height.
  SoundCamshakeRadius& blast = Source(s, s.player->transform().position() + Vec3{distance, 0, 0});
  // Roughness 0 holds the noise still, so the offset scales with the magnitude alone.
  blast.CamShake(2.0f, 0.0f, 0.0f, 1.0f, 20.0f);
  s.Frames(1);
  return s.player->camshake->positionOffset().Magnitude();
}

TEST(AreaShake, FullWithinAMetreAndWeakerWithDistance) {
  const float close = ShakeOffsetAt(0.5f);
  // Without this, a shaker that never moved would satisfy the comparisons below with zeros.
  ASSERT_GT(close, 0.0f);
  EXPECT_NEAR(ShakeOffsetAt(1.0f), close, 1e-4f * close);
  // Beyond a metre the strength falls as one over the distance, so 10 gives a tenth. The tolerance
  // is scaled by the offset to stay meaningful for small shakes.
  EXPECT_NEAR(ShakeOffsetAt(10.0f), close / 10.0f, 1e-4f * close);
  EXPECT_EQ(ShakeOffsetAt(25.0f), 0.0f);  // out of range
}

}  // namespace
}  // namespace stackup::test
