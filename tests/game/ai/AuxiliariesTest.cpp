// Bullets and their hit rules, the security camera, the decoy, the stationary hostile, and the
// patrol graph's links.
#include <gtest/gtest.h>

#include "content/src/GameLayers.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/ai/AllyAI.h"
#include "game/ai/BulletScript.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyCam.h"
#include "game/ai/EnemyDecoy.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/EnemyNEW.h"
#include "game/ai/HostileTemplates.h"
#include "game/ai/NodeMovement.h"
#include "game/ai/NodeMovementGroup.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

// Adds targets and a way to fire to the shared arena. Bullets are spawned directly from templates,
// so a test controls their start and direction.
class Bullets : public HostileArena {
 protected:
  // A player's controller with its standing body collider one child down, as on its avatar.
  Player& PlayerAt(const Vec3& centre) {
    GameObject& root = world.CreateObject("PlayerRoot");
    root.transform().SetPosition(centre);
    Player& p = root.AddComponent<Player>();
    p.health = 100;
    // Tag, layer and collider sit on the child while health sits on the root, so a hit on the body
    // has to find the Player further up.
    GameObject& body = world.CreateObject("PlayerCollider", &root.transform());
    body.SetTag("Player");
    body.SetLayer(GameLayerIndex("PlayerBody"));
    body.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 1.8f);
    return p;
  }
  AllyAI& AllyAt(const Vec3& centre) {
    GameObject& root = world.CreateObject("Ally");
    root.transform().SetPosition(centre);
    AllyAI& a = root.AddComponent<AllyAI>();
    GameObject& body = world.CreateObject("DamageCollider", &root.transform());
    // The squad mate's body carries the same tag and layer as a player's, so a bullet cannot tell
    // them apart by those.
    body.SetTag("Player");
    body.SetLayer(GameLayerIndex("PlayerBody"));
    body.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 1.8f);
    return a;
  }
  GameObject* Fire(std::string_view path, const Vec3& from, const Vec3& dir) {
    // The rotation turns the new object's forward axis along dir; the world owns the object, and
    // the pointer is good only while it lives.
    return world.Instantiate(path, from, Quat::LookRotation(dir));
  }
};

TEST_F(Bullets, ABulletThroughAPlayerAndASquadMateInLineHurtsOnlyTheFirstOnce) {
  Player& p = PlayerAt({0, 1, 5});
  AllyAI& ally = AllyAt({0, 1, 7});
  GameObject* b = Fire(kEnemyBulletTemplate, {0, 1, 0}, {0, 0, 1});
  ASSERT_NE(b, nullptr);
  // Read before time advances, because the bullet may be destroyed on impact and the pointer would
  // then be stale.
  const int dmg = b->GetComponent<BulletScript>()->damage;
  Seconds(0.5f);
  // Exactly one bullet's damage: a second hit on the same body would lower health further, and a
  // bullet that flew on would reach the ally 2 m behind.
  EXPECT_EQ(p.health, 100 - dmg);
  EXPECT_EQ(ally.AllyHealth, 100);
}

TEST_F(Bullets, ThisPeersOwnPlayerIsSeenByItsBodyUntilItIsDowned) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  GameObject& root = world.CreateObject("LocalPlayer");
  root.SetTag("Player");
  root.SetLayer(GameLayerIndex("Player"));
  root.transform().SetPosition({0, 1, 8});
  // Here collider, tag and Player share one object, unlike the avatar built by PlayerAt, so the
  // cast must report the root itself.
  root.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 1.8f);
  Player& p = root.AddComponent<Player>();
  Frames(1);
  ASSERT_TRUE(ai.detectPlayer->BoxCast());
  EXPECT_EQ(ai.detectPlayer->Object.get(), &root);
  p.Downed = true;
  // Nothing has moved; the downed flag alone makes the same cast fail.
  EXPECT_FALSE(ai.detectPlayer->BoxCast());
}

TEST_F(Bullets, ASquadMateTracerHurtsNoPlayer) {
  Player& p = PlayerAt({0, 1, 5});
  Fire(kAllyBulletTemplate, {0, 1, 0}, {0, 0, 1});
  Seconds(0.5f);
  EXPECT_EQ(p.health, 100);
}

TEST_F(Bullets, AWallStopsABulletAndThePlayerBehindIsSafe) {
  Player& p = PlayerAt({0, 1, 8});
  Wall({0, 1.5f, 4}, {4, 3, 0.3f});
  GameObject* b = Fire(kEnemyBulletTemplate, {0, 1, 0}, {0, 0, 1});
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> bullet = b;
  Seconds(0.3f);
  EXPECT_EQ(p.health, 100);
  EXPECT_FALSE(bullet);
}

TEST_F(Bullets, BulletsPassThroughHostilesAndExpire) {
  // Stands at z = 4, directly between the muzzle and the player at z = 8, so any damage proves the
  // bullet went through.
  Spawn(kSMG, {0, 0, 4}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  Player& p = PlayerAt({0, 1, 8});
  Fire(kEnemyBulletTemplate, {0, 1, 0}, {0, 0, 1});
  Seconds(0.2f);
  EXPECT_LT(p.health, 100);
  // Fired the other way, with nothing placed in its path, so only its lifetime can remove it. It
  // must end between 1.45 s and 1.55 s.
  Ref<GameObject> stray = Fire(kEnemyBulletTemplate, {0, 1, 0}, {0, 0, -1});
  Seconds(1.45f);
  EXPECT_TRUE(stray);
  Seconds(0.1f);
  EXPECT_FALSE(stray);
}

TEST_F(HostileArena, ADisabledCameraShowsNoLightAndIsRemoved) {
  Ref<GameObject> root = world.Instantiate(kEnemyCamTemplate, {0, 3, 0});
  EnemyCam* cam = root->GetComponentInChildren<EnemyCam>();
  GameObject& light = *cam->LightEffect;
  // Just past 1 s the light is on, and by 1.12 s it is off again.
  Seconds(1.02f);
  EXPECT_TRUE(light.activeSelf());  // the blink at 1 s
  Seconds(0.1f);
  EXPECT_FALSE(light.activeSelf());
  cam->Disable();
  // The repeated call must be harmless. Removal waits for the next frame, so cam can still be read
  // on the line after.
  cam->Disable();
  EXPECT_TRUE(cam->Disabled);
  Frames(1);
  EXPECT_FALSE(root);
}

TEST_F(HostileArena, ADecoyShotTwiceFallsOnceAndAlertsTwice) {
  GameObject* decoy = world.Instantiate(kEnemyDecoyTemplate, {0, 0, 0});
  EnemyDecoy* d = decoy->GetComponentInChildren<EnemyDecoy>();
  // About 4.2 m from the decoy, while the other hostile is 12 m away; the alert has to reach the
  // first and miss the second.
  EnemyAI& near = Spawn(kSMG, {3, 0, 3}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  EnemyAI& far = Spawn(kSMG, {12, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  Frames(1);
  d->GetShotFrom({0, 1, -10});
  EXPECT_TRUE(near.IsLookingAt);
  EXPECT_FALSE(far.IsLookingAt);
  Frames(10);
  // Ten frames turn it 45 degrees, so the full 90 takes twenty, and it then stays there.
  EXPECT_NEAR(d->rotation, 45.0f, 0.01f);  // half-way after a sixth of a second
  Frames(10);
  EXPECT_FLOAT_EQ(d->rotation, 90.0f);
  // Long enough for the first alert to wear off, so the second check cannot pass on what the first
  // shot left behind.
  Seconds(4);
  EXPECT_FALSE(near.IsLookingAt);
  d->GetShotFrom({0, 1, 10});
  EXPECT_TRUE(near.IsLookingAt);
  EXPECT_EQ(near.LookPos, (Vec3{0, 1, 10}));
  Frames(30);
  // The second shot alerts again with its own position, but a decoy already down does not fall
  // further.
  EXPECT_FLOAT_EQ(d->rotation, 90.0f);
}

TEST_F(HostileArena, AStationaryHostileTurnsOnlyAfterAFifthOfASecondInTheOpen) {
  EnemyAI& eyesOf = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  GameObject& o = world.CreateObject("Turret");
  EnemyNEW& turret = o.AddComponent<EnemyNEW>();
  // The turret has no detector of its own: it reads the one on the hostile, so that hostile must
  // stay alive and keep updating it.
  turret.PlayerDetect = eyesOf.detectPlayer;
  turret.WallFloorMask = manager->WallFloorOpaqueOnly;
  turret.RotateSpeed = 5;
  Target({6, 1, 6});
  Frames(2);  // the hostile's own sight check fills the shared eyes
  ASSERT_TRUE(eyesOf.detectPlayer->Obstruction);
  const Quat start = o.transform().rotation();
  // Ten frames are a sixth of a second, still under the 0.2 s threshold; three more bring it to
  // about 0.217 s. Until then the rotation must be exactly the starting one.
  Frames(10);
  EXPECT_FALSE(turret.SeePlayer);
  EXPECT_EQ(o.transform().rotation(), start);
  Frames(3);
  EXPECT_TRUE(turret.SeePlayer);
  EXPECT_NE(o.transform().rotation(), start);
}

TEST_F(HostileArena, ADeadHostileReportsDeadOnItsTaggedRoot) {
  EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, [](EnemyAI& a) { a.MagSize = 0; });
  Frames(1);
  ASSERT_TRUE(ai.gameObject().CompareTag("enemy"));
  // The pointer is taken before the damage and read again after it, so the state must change in
  // place on the same component.
  const DeathState* root = ai.gameObject().GetComponent<DeathState>();
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->Dead);
  ai.hp->GetDamage(1000);
  EXPECT_TRUE(root->Dead);
}

// Builds patrol nodes by hand, so the distances and obstacles between them are known exactly.
class Graph : public HostileArena {
 protected:
  NodeMovement& Node(const Vec3& at, Transform* parent = nullptr, bool hasPath = false) {
    GameObject& o = world.CreateObject("Node", parent);
    o.SetLayer(GameLayerIndex("NodeMovement"));
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>(Vec3{}, 0.3f);
    NodeMovement& n = o.AddComponent<NodeMovement>();
    n.HasPath = hasPath;
    // The mask names the layer that can block a link between two nodes.
    n.layer = world.layers().GetMask({"Wall"});
    return n;
  }
};

TEST_F(Graph, AGroupOfThreeGivesEachNodeAllThreeItselfIncluded) {
  std::vector<NodeMovement*> nodes;
  {
    // The scope covers the group and its three children, and closes before the first frame, so the
    // links are worked out with the whole group in place.
    auto scope = world.Construct();
    GameObject& group = world.CreateObject("Group");
    group.AddComponent<NodeMovementGroup>();
    // The nodes are 25 m or more apart, beyond the reach of ordinary linking, so the links can
    // only come from the group.
    nodes = {&Node({0, 1, 0}, &group.transform(), true), &Node({25, 1, 0}, &group.transform(), true),
             &Node({0, 1, 25}, &group.transform(), true)};
  }
  Frames(1);
  for (NodeMovement* n : nodes) {
    std::vector<NodeMovement*> links;
    for (const auto& l : n->nodesCanGoTo) links.push_back(l.get());
    // Order counts in this comparison: links follow the order in which the children were created.
    EXPECT_EQ(links, nodes);
  }
}

TEST_F(Graph, LinksReachTenMetresInTheOpenAndStopAtWalls) {
  NodeMovement& a = Node({0, 1, 0});
  NodeMovement& near = Node({8, 1, 0});
  NodeMovement& tooFar = Node({0, 1, 10.5f});
  NodeMovement& walled = Node({-8, 1, 0});
  NodeMovement& excluded = Node({0, 1, -6});
  // Set, like the wall, before the first frame, since the links checked below are made during it.
  a.excludeNodes = {&excluded};
  Wall({-4, 1, 0}, {0.3f, 3, 3});
  Frames(1);
  std::vector<NodeMovement*> links;
  for (const auto& n : a.nodesCanGoTo) links.push_back(n.get());
  // Near is 8 m away in the open. The others fail for one reason each: 10.5 m is too far, the wall
  // at x = -4 blocks the node at -8, and the node 6 m away is excluded. The exact match also shows
  // that a does not link to itself, unlike a node in a group.
  EXPECT_EQ(links, (std::vector<NodeMovement*>{&near}));
  (void)tooFar;
  (void)walled;
  // Links are one-way: the exclusion is a's alone.
  bool backToA = false;
  for (const auto& n : excluded.nodesCanGoTo) backToA = backToA || n.get() == &a;
  // The distance back is the same 6 m and unobstructed, so the link exists in this direction.
  EXPECT_TRUE(backToA);
}

}  // namespace
}  // namespace stackup::test
