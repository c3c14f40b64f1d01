// Hostiles across peers on the in-process hub: only the host decides, a client's hit kills on
// every peer, a later joiner replays the buffered damage, a client's flash stuns everywhere,
// and when the host leaves the new host's copies carry on.
#include <gtest/gtest.h>

#include <map>

#include "content/src/GameLayers.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/prefs/PrefStore.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyFootstepAlert.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/HostileKinds.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// Preference setup handed to each peer as it is added, so that all of them choose the same level.
void FoodCourt(PrefStore& s) { Write(s, pref::CurrentLevelIndex, 0); }

// Every living hostile of a peer by its scene view (the same number on every peer).
std::map<int, EnemyAI*> Hostiles(MissionPeer& p) {
  std::map<int, EnemyAI*> out;
  // Dead hostiles stay in the map as long as their object is not marked for destruction, and the
  // kill tests look them up by id afterwards. Indexing the result with an unknown id gives a null
  // pointer.
  for (EnemyAI* ai : p.world->FindObjectsOfType<EnemyAI>(true))
    if (!ai->gameObject().destroyRequested() && ai->pv) out[ai->pv->viewID()] = ai;
  return out;
}

// A standing body 6 m in front of `ai`, on `peer`'s world, where `ai`'s eyes look.
GameObject& BodyInFront(MissionPeer& peer, const EnemyAI& ai) {
  // Created directly in one peer's world and not sent to the others, so a test that needs the body
  // on two peers has to make it twice.
  GameObject& o = peer.world->CreateObject("Body");
  o.SetTag("Player");
  o.SetLayer(GameLayerIndex("PlayerBody"));
  o.transform().SetPosition(ai.transform().position() + ai.transform().forward() * 4.0f + Vec3{0, 1, 0});
  o.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 1.8f);
  return o;
}

class HostilePeers : public ::testing::Test {
 protected:
  // Host and guest in one room on Food Court, the mission started on both.
  void Start(int players = 2) {
    // Three names, so `players` can be at most 3. The first peer added is the host.
    const char* names[] = {"Host", "B", "C"};
    for (int i = 0; i < players; ++i) peers.AddOnline(names[i], FoodCourt);
    ASSERT_TRUE(peers.ChooseMaps());
    // Only the host walks into the start zone; the wait below then proves that the start reached
    // every peer.
    peers[0].StepIntoStartZone();
    ASSERT_TRUE(peers.StepUntil([&] {
      for (auto& p : peers.peers)
        if (!p->manager()->gameStart) return false;
      return true;
    }));
    peers.Step(3);
  }
  // A hostile present on every peer that can see open floor ahead of it.
  int Pick() {
    // The map is ordered, so this is the lowest view number that fits. Patrolling, hiding and
    // melee hostiles are passed over. Returns -1 when none fits, which callers must check before
    // indexing.
    for (const auto& [id, ai] : Hostiles(peers[0])) {
      bool everywhere = true;
      for (auto& p : peers.peers) everywhere = everywhere && Hostiles(*p).count(id);
      if (everywhere && !ai->Can_Patrol && !ai->IsHiding && !ai->IsMelee) return id;
    }
    return -1;
  }
  MissionPeers peers;
};

TEST_F(HostilePeers, OnlyTheHostDecides) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  EnemyAI& host = *Hostiles(peers[0])[id];
  EnemyAI& guest = *Hostiles(peers[1])[id];
  BodyInFront(peers[0], host);
  // Placed ahead of the host's copy in the guest's world as well, so the guest's blindness below
  // cannot be put down to a missing target.
  BodyInFront(peers[1], host);
  peers.Seconds(1.0f);
  EXPECT_TRUE(host.SeePlayer);
  EXPECT_TRUE(host.LockedOnPlayer);
  EXPECT_FALSE(guest.SeePlayer);
  EXPECT_FALSE(guest.LockedOnPlayer);
  EXPECT_FALSE(guest.detectPlayer->Obstruction);  // the guest never even looked
}

TEST_F(HostilePeers, OnlyTheHostsCopyOfAHostileAlertsWithItsSteps) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  auto looking = [&](MissionPeer& p) {
    int n = 0;
    // Counts the others only; the hostile making the steps is checked separately at the end.
    for (const auto& [other, ai] : Hostiles(p)) n += other != id && ai->IsLookingAt;
    return n;
  };
  auto feet = [&](MissionPeer& p) -> EnemyFootstepAlert& {
    return *Hostiles(p)[id]->gameObject().GetComponentInChildren<EnemyFootstepAlert>();
  };
  // A step heard across the whole room, to be sure someone is in range.
  constexpr float kRoom = 60.0f;
  // The guest's copy goes first, while nobody is looking at anything. After the host's alert there
  // would be lookers, and a count of zero could no longer be tested.
  feet(peers[1]).SoundAlert(kRoom);
  peers.Step(3);
  EXPECT_EQ(looking(peers[0]), 0);
  feet(peers[0]).SoundAlert(kRoom);
  peers.Step(3);
  EXPECT_GT(looking(peers[0]), 0);
  EXPECT_FALSE(Hostiles(peers[0])[id]->IsLookingAt);  // its own steps tell it nothing
}

TEST_F(HostilePeers, TheGuestsCopyFollowsTheHostsPoseAndWalkParameter) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  EnemyAI& host = *Hostiles(peers[0])[id];
  EnemyAI& guest = *Hostiles(peers[1])[id];
  const Vec3 start = host.transform().position();
  // The order is given to the host's copy alone, so any movement of the guest's copy must have
  // come over the network.
  host.Move(start + host.transform().forward() * 2.0f);
  peers.Seconds(0.3f);
  ASSERT_TRUE(host.Moving);
  EXPECT_TRUE(guest.anim->GetBool("Walk"));
  peers.Seconds(2.0f);
  EXPECT_GT(Distance(host.transform().position(), start), 1.0f);
  // The host has moved over a metre by now, so being within 5 cm of it means the guest followed
  // and did not merely stay put.
  EXPECT_LT(Distance(guest.transform().position(), host.transform().position()), 0.05f);
  EXPECT_FALSE(guest.Moving);  // the guest's flags never took the order
}

TEST_F(HostilePeers, AGuestsLookRequestGoesToTheHostAndASearchToEveryone) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  // Called on the guest's copy, yet only the host's copy starts looking. LookAround, called the
  // same way, takes effect on both.
  Hostiles(peers[1])[id]->LookAt({1, 0, 1}, 2);
  peers.Step(3);
  EXPECT_TRUE(Hostiles(peers[0])[id]->IsLookingAt);
  EXPECT_EQ(Hostiles(peers[0])[id]->LookPos, (Vec3{1, 0, 1}));
  EXPECT_FALSE(Hostiles(peers[1])[id]->IsLookingAt);
  Hostiles(peers[1])[id]->LookAround();
  peers.Step(3);
  for (auto& p : peers.peers) EXPECT_TRUE(Hostiles(*p)[id]->IsLookingAround);
}

TEST_F(HostilePeers, AGuestsHitKillsTheHostileOnEveryPeer) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  EnemyHealth& guestHp = *Hostiles(peers[1])[id]->hp;
  // Guards the premise that two hits of 60 are enough to kill.
  ASSERT_LE(guestHp.Health, 120.0f);
  guestHp.GetDamage(60);
  guestHp.GetDamage(60);
  // Checked before any network step: the shooter's own copy dies at once, without waiting for the
  // host.
  EXPECT_TRUE(guestHp.Dead);
  peers.Step(3);
  // Starting health of the hostile's kind less both hits, for example 100 - 120 = -20. Index 3 is
  // the remaining case because Pick never returns a melee hostile. A hit lost or applied twice on
  // a peer would change the sum.
  const float expected = Hostiles(peers[0])[id]->kinds->templates[static_cast<std::size_t>(
                             Hostiles(peers[0])[id]->IsShotgun ? 0 : Hostiles(peers[0])[id]->IsSMG ? 1 : 3)].Health -
                         120.0f;
  for (auto& p : peers.peers) {
    EnemyHealth& hp = *Hostiles(*p)[id]->hp;
    EXPECT_TRUE(hp.Dead);
    EXPECT_FLOAT_EQ(hp.Health, expected);
    EXPECT_EQ(p->manager()->EnemiesKilled, 1);
  }
}

TEST_F(HostilePeers, KillingASurrenderedHostileCountsItAsSurrenderedOnlyOnTheShootersPeer) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  EnemyAI& hostCopy = *Hostiles(peers[0])[id];
  // Set on the host's copy, where Surrender is called, so the roll cannot fail; the others learn
  // of the result over the network.
  hostCopy.surrenderLikelihood = 1.0f;
  hostCopy.Surrender(0);
  peers.Step(3);
  for (auto& p : peers.peers) ASSERT_TRUE(Hostiles(*p)[id]->IsSurrender);
  Hostiles(peers[1])[id]->hp->GetDamage(1000);
  peers.Step(3);
  // The guest fired, so only its surrendered count rises, while the ordinary kill count rises on
  // both peers.
  EXPECT_EQ(peers[1].manager()->EnemiesSurrenderedKilled, 1);
  EXPECT_EQ(peers[0].manager()->EnemiesSurrenderedKilled, 0);
  for (auto& p : peers.peers) EXPECT_EQ(p->manager()->EnemiesKilled, 1);
}

TEST_F(HostilePeers, HandcuffingCountsOneKillOnEveryPeerAndShootingItAfterwardsNone) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  Hostiles(peers[0])[id]->surrenderLikelihood = 1.0f;
  Hostiles(peers[0])[id]->Surrender(0);
  peers.Step(3);
  // The guest cuffs and the host shoots, so the two counts can be told apart: the kill was counted
  // everywhere at the cuffing, and the surrendered kill belongs to the host alone.
  Hostiles(peers[1])[id]->SurrenderHandCuff();
  peers.Step(3);
  for (auto& p : peers.peers) {
    EXPECT_TRUE(Hostiles(*p)[id]->IsHandCuffed);
    EXPECT_EQ(p->manager()->EnemiesKilled, 1);
  }
  Hostiles(peers[0])[id]->hp->GetDamage(1000);
  peers.Step(3);
  for (auto& p : peers.peers) {
    EXPECT_TRUE(Hostiles(*p)[id]->hp->Dead);
    EXPECT_EQ(p->manager()->EnemiesKilled, 1);
  }
  EXPECT_EQ(peers[0].manager()->EnemiesSurrenderedKilled, 1);
  EXPECT_EQ(peers[1].manager()->EnemiesSurrenderedKilled, 0);
}

TEST_F(HostilePeers, APeerJoiningLaterReplaysTheDamageAndSeesTheHostileDead) {
  MissionPeer& host = peers.AddOnline("Host", FoodCourt);
  MissionPeer& guest = peers.AddOnline("B", FoodCourt);
  ASSERT_TRUE(peers.ChooseMaps());
  // The first hostile will do, since this test only damages it and never needs it to see or walk.
  const int id = Hostiles(host).begin()->first;
  Hostiles(guest)[id]->hp->GetDamage(1000);
  peers.Step(3);
  ASSERT_TRUE(Hostiles(host)[id]->hp->Dead);
  MissionPeer& late = peers.AddOnline("Late", FoodCourt);
  // The late peer joins after ChooseMaps has run, so its map is set separately. Its hostiles can
  // be looked up only once the level holder exists.
  late.manager()->SetMap();
  ASSERT_TRUE(peers.StepUntil([&] { return late.holder() != nullptr; }));
  peers.Step(3);
  EnemyAI* ai = Hostiles(late)[id];
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->hp->Dead);
  // Equal health, not just death, shows that the replayed damage was applied in full and once.
  EXPECT_FLOAT_EQ(ai->hp->Health, Hostiles(host)[id]->hp->Health);
  EXPECT_FALSE(ai->enabled());
  EXPECT_EQ(late.manager()->EnemiesKilled, 1);
}

TEST_F(HostilePeers, AGuestsFlashStunsTheHostileOnEveryPeerForItsTime) {
  Start();
  const int id = Pick();
  ASSERT_GE(id, 0);
  Hostiles(peers[1])[id]->GetFlashed(3);
  peers.Step(3);
  for (auto& p : peers.peers) EXPECT_TRUE(Hostiles(*p)[id]->Flashed);
  // Just past the three seconds, while the raised surrender likelihood that follows a stun still
  // holds.
  peers.Seconds(3.1f);
  for (auto& p : peers.peers) {
    EXPECT_FALSE(Hostiles(*p)[id]->Flashed);
    EXPECT_FLOAT_EQ(Hostiles(*p)[id]->surrenderLikelihood, 0.3f);
  }
}

TEST_F(HostilePeers, WhenTheHostLeavesTheNewHostsHostilesCarryOn) {
  // Three players, so that one follower remains beside the new host after the first host leaves.
  Start(3);
  const int id = Pick();
  ASSERT_GE(id, 0);
  EnemyAI& first = *Hostiles(peers[0])[id];
  BodyInFront(peers[0], first);
  peers.Seconds(1.0f);
  ASSERT_TRUE(first.LockedOnPlayer);
  peers[0].net->Disconnect();
  ASSERT_TRUE(peers.StepUntil([&] { return peers[1].net->isHost() || peers[2].net->isHost(); }));
  // Either remaining peer may become host, so the test takes whichever did.
  MissionPeer& next = peers[1].net->isHost() ? peers[1] : peers[2];
  EnemyAI& ai = *Hostiles(next)[id];
  // The lock was the old host's own state and is not inherited; the new host has to find a target
  // itself.
  EXPECT_FALSE(ai.LockedOnPlayer);
  // The earlier body existed only in the departed host's world, so the new host needs one of its
  // own.
  BodyInFront(next, ai);
  peers.Seconds(1.0f);
  EXPECT_TRUE(ai.SeePlayer);
  EXPECT_TRUE(ai.LockedOnPlayer);
  // The other guest still only follows.
  MissionPeer& other = &next == &peers[1] ? peers[2] : peers[1];
  EXPECT_FALSE(Hostiles(other)[id]->LockedOnPlayer);
  // The new host walks its copies; the other guest's follow its pose.
  EXPECT_TRUE(ai.agent->enabled());
  EXPECT_FALSE(Hostiles(other)[id]->agent->enabled());
}

}  // namespace
}  // namespace stackup::test
