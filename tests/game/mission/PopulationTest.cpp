// The map population: the host thins hostiles, bags and traps by their shares, and the
// registry carries each removal by index to every peer.
#include <gtest/gtest.h>

#include <string>

#include "content/src/GameLayers.h"
#include "content/src/MapData.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/MapSceneBuilder.h"
#include "game/mission/NetViewDestroy.h"
#include "game/mission/NetViewObjectManager.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// The count is share times size with the fraction dropped, held between 0 and the size: 0.35 of 10
// is 3.5 and removes 3, 0.99 of 1 removes none, 2.0 of 4 would be 8 and removes 4, and a negative
// share removes none.
TEST(RemovalCount, TruncatesAndStaysWithinTheList) {
  struct Case {
    float share;
    std::size_t size;
    int removed;
  };
  const Case cases[] = {{0.35f, 10, 3}, {0.5f, 5, 2}, {2.0f, 4, 4}, {1.0f, 7, 7}, {0.0f, 9, 0},
                        {-0.5f, 9, 0},  {1.5f, 3, 3}, {0.99f, 1, 0}, {0.5f, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelHolder::RemovalCount(c.share, c.size), c.removed) << c.share << " of " << c.size;
}

// A small yard with `hostiles`, `bags` and `traps` in rows, registered as a scene of its own.
MapData Yard(int hostiles, int bags, int traps) {
  MapData m;
  m.scene = "Test Yard";
  m.name = "Test Yard";
  m.levelindex = 0;
  MapBox ground;
  ground.name = "ground";
  // Centred 0.1 below zero with a thickness of 0.2, so the top face lies at y = 0, the height at
  // which the spawns, hostiles, bags and traps are placed.
  ground.center = {0, -0.1f, 0};
  ground.size = {30, 0.2f, 30};
  ground.tag = "Wall";
  ground.layer = "Floor";
  ground.layerIndex = GameLayerIndex("Floor");
  m.boxes.push_back(ground);
  m.spawns = {{{-5, 0, -12}, {}}, {{5, 0, -12}, {}}};
  for (int i = 0; i < hostiles; ++i) {
    MapHostile h;
    h.templateName = "EnemySMG";
    // Ten hostiles run from x = -12 to -12 + 2.5 * 9 = 10.5, still on the ground, which reaches
    // from -15 to 15. A longer row needs a wider ground.
    h.position = {-12.0f + 2.5f * static_cast<float>(i), 0, 5};
    m.hostiles.push_back(h);
  }
  for (int i = 0; i < bags; ++i) m.bags.push_back({{-6.0f + 3.0f * static_cast<float>(i), 0, 0}, {}});
  for (int i = 0; i < traps; ++i) {
    MapTrap t;
    t.position = {-6.0f + 3.0f * static_cast<float>(i), 0, -5};
    m.traps.push_back(t);
  }
  return m;
}

// Loads the yard directly by name instead of through SetMap, so the stored map keys play no part.
void LoadYard(MissionPeers& peers, MissionPeer& peer, const MapData& map) {
  // The builder captures the map by value because it stays registered after this call, when the
  // caller's map, often a temporary, is gone.
  peer.world->scenes().Register(90, map.scene, [map](World& w) { BuildMapScene(w, map, false); });
  peer.world->scenes().LoadScene(map.scene);
  // Tests read the controller's level holder and the registry right after this call, so the new
  // scene gets a frame first.
  peers.Step();
}

// The shares say how much is taken away; the last three fields say how much remains.
struct ThinCase {
  const char* name;
  int hostiles, bags, traps;
  float enemyShare, bagShare, trapShare;
  int hostilesLeft, bagsLeft, trapsOn;
};

class Thinning : public ::testing::TestWithParam<ThinCase> {};

TEST_P(Thinning, RemovesTheShareAndTargetsWhatIsLeft) {
  const ThinCase& c = GetParam();
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline();
  MapData map = Yard(c.hostiles, c.bags, c.traps);
  map.EnemyDivision = c.enemyShare;
  map.BagsDivision = c.bagShare;
  map.TrapsDivision = c.trapShare;
  LoadYard(peers, solo, map);
  Manager& m = *solo.manager();
  ASSERT_EQ(m.levelholder.get(), solo.holder());
  // Checked before SetupObjects on purpose: the targets must already allow for the coming removals
  // while the whole population is still there.
  EXPECT_EQ(m.EnemiesKilledNeeded, c.hostilesLeft);
  EXPECT_EQ(m.BagsNeeded, c.bagsLeft);

  // Called by hand, so thinning is tested without a start zone or an intro.
  solo.holder()->SetupObjects();
  peers.Step();
  int hostiles = 0, bags = 0, trapsOn = 0, traps = 0;
  // The argument true includes inactive objects; without it the switched-off traps would be
  // missing from the count.
  for (NetViewDestroy* d : solo.world->FindObjectsOfType<NetViewDestroy>(true)) {
    const std::string& n = d->gameObject().name();
    if (n == "EnemySMG") ++hostiles;
    else if (n == "IntelBag") ++bags;
    else ++traps, trapsOn += d->gameObject().activeSelf() ? 1 : 0;
  }
  EXPECT_EQ(hostiles, c.hostilesLeft);
  EXPECT_EQ(bags, c.bagsLeft);
  EXPECT_EQ(traps, c.traps) << "traps are switched off, never destroyed";
  EXPECT_EQ(trapsOn, c.trapsOn);
}

// In AllAtOnce, 3.5 of 10 hostiles, 2.5 of 5 bags and 2 of 4 traps truncate to 3, 2 and 2 removed,
// which leaves 7, 3 and 2. A share of 2 acts like 1 and a share of -1 like 0.
INSTANTIATE_TEST_SUITE_P(
    Mission, Thinning,
    ::testing::Values(ThinCase{"TenHostilesAThirdAndABit", 10, 0, 0, 0.35f, 1, 2, 7, 0, 0},
                      ThinCase{"FiveBagsHalf", 0, 5, 0, 1, 0.5f, 2, 0, 3, 0},
                      ThinCase{"FourTrapsDefaultShare", 0, 0, 4, 1, 1, 2, 0, 0, 0},
                      ThinCase{"NothingRemoved", 4, 3, 2, 0, -1, 0, 4, 3, 2},
                      ThinCase{"AllAtOnce", 10, 5, 4, 0.35f, 0.5f, 0.5f, 7, 3, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// Removals travel as bare indexes, so this order is part of the contract between peers: if two of
// them listed objects differently, the same index would remove different things. Traps have a list
// of their own, counted from 0 again.
TEST(Registry, ListsEnemiesThenBagsAndTrapsApart) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline();
  LoadYard(peers, solo, Yard(3, 2, 2));
  const NetViewObjectManager& r = *solo.world->FindObjectOfType<NetViewObjectManager>();
  ASSERT_EQ(r.AllViewDestroys.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.AllViewDestroys[i]->gameObject().name(), "EnemySMG");
  for (std::size_t i = 3; i < 5; ++i) EXPECT_EQ(r.AllViewDestroys[i]->gameObject().name(), "IntelBag");
  ASSERT_EQ(r.AllViewSetActiveFalse.size(), 2u);
  EXPECT_EQ(r.AllViewSetActiveFalse[0]->gameObject().name(), "WireTrap");
}

TEST(Registry, AnIndexOutsideTheListIsIgnoredWithOneLine) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline();
  LoadYard(peers, solo, Yard(3, 2, 2));
  NetViewObjectManager& r = *solo.world->FindObjectOfType<NetViewObjectManager>();
  const auto before = solo.Population();
  struct Case {
    const char* method;
    int index;
  };
  // The yard gives five destroyable objects and two traps, so 5 and 2 are the first indexes past
  // the end of their lists.
  for (const Case c : {Case{"DestroyObjectNewRPC", 5}, Case{"DestroyObjectNewRPC", -1}, Case{"DeactivateObjectNewRPC", 2},
                       Case{"DeactivateObjectNewRPC", 1000}}) {
    // Counted anew for each case, so that exactly one further log line is required, not merely
    // some line.
    const std::size_t lines = solo.world->log().Count("outside the registry");
    const Arg args[] = {Arg(c.index)};
    // The call itself still succeeds; it is the handler that turns the index down.
    EXPECT_EQ(r.CallRemote(c.method, args), CallStatus::Ok);
    peers.Step();
    EXPECT_EQ(solo.world->log().Count("outside the registry"), lines + 1) << c.method << " " << c.index;
  }
  EXPECT_EQ(solo.Population(), before);
}

// Every hostile and bag of the registry, alive or not, in registry order.
std::vector<bool> Alive(MissionPeer& p) {
  std::vector<bool> out;
  const NetViewObjectManager& r = *p.world->FindObjectOfType<NetViewObjectManager>();
  // A destroyed object leaves an empty reference in its slot, so the null test must come before
  // the access. Slots keep their position, which lets two peers be compared index by index.
  for (const auto& d : r.AllViewDestroys) out.push_back(d && !d->gameObject().destroyRequested());
  // Traps follow the hostiles and bags, and one that is switched off counts as false.
  for (const auto& d : r.AllViewSetActiveFalse) out.push_back(d && d->gameObject().activeSelf());
  return out;
}

TEST(Registry, TheHostsRemovalsReachEveryPeerThatJoinedBeforeTheStart) {
  MissionPeers peers;
  for (const char* n : {"Host", "B", "C"})
    peers.AddOnline(n, [](PrefStore& s) { Write(s, pref::CurrentLevelIndex, 0); });
  ASSERT_TRUE(peers.ChooseMaps());
  const std::vector<bool> before = Alive(peers[1]);
  // The peers must agree before the start, or a difference afterwards would say nothing about the
  // removals.
  ASSERT_EQ(before, Alive(peers[0]));
  // Only the host's world gets a body in the zone, so the others can start only through what the
  // host sends.
  peers[0].StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return peers[2].manager()->gameStart; }));
  // The start and the removals need not arrive in the same frame; a few more let the rest come in.
  peers.Step(5);
  const std::vector<bool> host = Alive(peers[0]);
  // Guards the comparison below, which would also hold if nothing had been removed anywhere.
  EXPECT_NE(host, before) << "the host removed nothing";
  for (std::size_t i = 1; i < peers.peers.size(); ++i) EXPECT_EQ(Alive(peers[i]), host) << "peer " << i;
}

// A guest already in the room that only loads the map after the host has started still ends
// with the host's population: the removals wait for its map instead of being lost.
TEST(Registry, AGuestThatLoadsTheMapAfterTheStartStillGetsTheRemovals) {
  MissionPeers peers;
  MissionPeer& host = peers.AddOnline("Host", [](PrefStore& s) { Write(s, pref::CurrentLevelIndex, 0); });
  MissionPeer& late = peers.AddOnline("Late");
  host.manager()->SetMap();
  ASSERT_TRUE(peers.StepUntil([&] { return host.holder() != nullptr; }));
  host.StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return host.manager()->gameStart; }));
  peers.Step(5);
  // Proves the scenario: the host has started and thinned its map while the guest still has none.
  ASSERT_EQ(late.holder(), nullptr);

  late.manager()->SetMap();
  ASSERT_TRUE(peers.StepUntil([&] { return late.holder() != nullptr; }));
  peers.Step(5);
  // Alive compares registry slots, while Population compares names, views and places, so together
  // they also catch a right count on the wrong objects.
  EXPECT_EQ(Alive(late), Alive(host));
  EXPECT_EQ(late.Population(), host.Population());
}

// Two peers play one mission: the host chooses, the client follows, the host starts, and
// both are left with the same population.
TEST(MissionScenario, HostChoosesClientFollowsBothSeeTheSamePopulation) {
  MissionPeers peers;
  MissionPeer& host = peers.AddOnline("Host", [](PrefStore& s) {
    Write(s, pref::CurrentLevelIndex, 0);
    Write(s, pref::NightMode, 1);
  });
  // The client stores a different map, 4, so ending up on map 0 shows that the host's choice in
  // the room wins over its own key.
  MissionPeer& client = peers.AddOnline("Client", [](PrefStore& s) { Write(s, pref::CurrentLevelIndex, 4); });
  ASSERT_TRUE(host.net->isHost());
  ASSERT_FALSE(client.net->isHost());

  host.manager()->SetMap();
  // Gives the host's choice time to reach the client as room properties before the client makes
  // its own call.
  peers.Step(3);
  EXPECT_EQ(client.net->RoomPropertyValue("roomIndex"), 0);
  EXPECT_EQ(client.net->RoomPropertyValue("night"), 1);
  client.manager()->SetMap();
  ASSERT_TRUE(peers.StepUntil([&] { return host.holder() && client.holder(); }));
  for (MissionPeer* p : {&host, &client}) {
    EXPECT_EQ(p->world->scenes().active().name, "Food Court");
    EXPECT_EQ(p->manager()->levelindex, 0);
    EXPECT_EQ(p->manager()->nightmode, 1);
  }
  EXPECT_EQ(host.Population(), client.Population());
  const std::size_t full = host.Population().size();

  host.StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return host.manager()->gameStart && client.manager()->gameStart; }));
  peers.Step(5);
  EXPECT_FALSE(host.net->room().open);
  // A disabled trap keeps its line, marked " off", so a shorter list means that hostiles or bags
  // were really destroyed.
  EXPECT_LT(host.Population().size(), full);
  EXPECT_EQ(host.Population(), client.Population());
  EXPECT_EQ(host.manager()->EnemiesKilledNeeded, client.manager()->EnemiesKilledNeeded);
  EXPECT_EQ(host.manager()->BagsNeeded, client.manager()->BagsNeeded);
  // The night mission lights the map's night lights on both.
  EXPECT_TRUE(client.holder()->NightLight->activeSelf());
  EXPECT_FALSE(client.holder()->MorningLight->activeSelf());
}

}  // namespace
}  // namespace stackup::test
