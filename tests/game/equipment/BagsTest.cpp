// Intel bags over the network: a bag one peer takes goes round the server, so every peer
// counts it once and shows it in the progress text; a second report of the same bag (two
// takers at once) counts nothing; the host removes it everywhere; a player who joins later
// replays the buffered call and counts it too.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/equipment/BagIntel.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

void FoodCourt(PrefStore& s) {
  Write(s, pref::CurrentLevelIndex, 0);
  Write(s, pref::NightMode, 0);
}

// The peer's copy of the bag in slot `slot` of its LevelHolder, or nullptr once removed.
BagIntel* Bag(const MissionPeer& p, std::size_t slot) {
  const LevelHolder* h = p.holder();
  if (!h || slot >= h->Bags.size()) return nullptr;
  NetViewDestroy* marker = h->Bags[slot].get();
  if (!marker || marker->gameObject().destroyRequested()) return nullptr;
  return marker->gameObject().GetComponent<BagIntel>();
}

// The peer's copy of the bag with that scene view, or nullptr once removed.
BagIntel* ByView(const MissionPeer& p, int view) {
  for (BagIntel* b : p.world->FindObjectsOfType<BagIntel>(true))
    if (b->pv && b->pv->viewID() == view && !b->gameObject().destroyRequested()) return b;
  return nullptr;
}

// The other peer's copy of `bag` (scene views are numbered alike on every peer).
BagIntel* SameBag(const MissionPeer& p, const BagIntel& bag) { return ByView(p, bag.pv->viewID()); }

// The first slot whose bag is still there on the peer.
std::size_t FirstBag(const MissionPeer& p) {
  for (std::size_t i = 0; i < p.holder()->Bags.size(); ++i)
    if (Bag(p, i)) return i;
  return static_cast<std::size_t>(-1);
}

TEST(IntelBags, ABagTakenByAGuestCountsOnceOnEveryPeerAndShowsInTheProgress) {
  MissionPeers peers;
  MissionPeer& host = peers.AddOnline("Host", FoodCourt);
  MissionPeer& guest = peers.AddOnline("Guest", FoodCourt);
  ASSERT_TRUE(peers.ChooseMaps());
  host.StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return host.manager()->gameStart && guest.manager()->gameStart; }));
  peers.Step(5);
  const std::size_t slot = FirstBag(guest);
  ASSERT_NE(Bag(guest, slot), nullptr);
  // Both players reach the bag within the network's delay: two reports, one bag.
  BagIntel* mine = Bag(guest, slot);
  BagIntel* theirs = SameBag(host, *mine);
  ASSERT_NE(theirs, nullptr) << "the host has no such bag";
  mine->Take();
  theirs->Take();
  const int view = mine->pv->viewID();
  ASSERT_TRUE(peers.StepUntil([&] { return !ByView(host, view) && !ByView(guest, view); }, 120))
      << "the host did not remove the taken bag everywhere";
  peers.Step(10);
  for (MissionPeer* p : {&host, &guest}) {
    Manager& m = *p->manager();
    EXPECT_EQ(m.BagsCollected, 1) << p->net->playerName();
    ASSERT_NE(m.ProgressBar.get(), nullptr);
    EXPECT_NE(m.ProgressBar->text.find("Intel Collected 1/" + std::to_string(m.BagsNeeded)), std::string::npos)
        << p->net->playerName() << ": " << m.ProgressBar->text;
  }
}

TEST(IntelBags, APlayerWhoJoinsLaterCountsTheBagsTakenBefore) {
  MissionPeers peers;
  MissionPeer& host = peers.AddOnline("Host", FoodCourt);
  MissionPeer& guest = peers.AddOnline("Guest", FoodCourt);
  ASSERT_TRUE(peers.ChooseMaps());
  // Taken in the staging phase, before anyone thins the map: the room is still open.
  Bag(guest, 0)->Take();
  Bag(guest, 1)->Take();
  ASSERT_TRUE(peers.StepUntil([&] { return host.manager()->BagsCollected == 2 && guest.manager()->BagsCollected == 2; }));

  MissionPeer& late = peers.AddOnline("Late", FoodCourt);
  late.manager()->SetMap();
  ASSERT_TRUE(peers.StepUntil([&] { return late.holder() != nullptr; }));
  peers.Step(10);
  EXPECT_EQ(late.manager()->BagsCollected, 2);
  EXPECT_EQ(Bag(late, 0), nullptr) << "the late joiner still has a taken bag";
  EXPECT_EQ(Bag(late, 1), nullptr);
  EXPECT_NE(Bag(late, 2), nullptr);
  EXPECT_EQ(host.manager()->BagsCollected, 2) << "the join replayed the bags on the others too";
}

}  // namespace
}  // namespace stackup::test
