// The mission controller from the staging room to the report: staging texts, the start,
// the map draw of quick play, the placement timings of a night mission, the extraction
// button, the report and its doubling, the notification and the ground estimate.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/src/MapCatalog.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/equipment/GunScript.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "net/client/NetworkClient.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// Builds the preference writer that is handed to AddOffline or AddOnline. The lambda captures by
// value because it is used after this function has returned. Index 0 is Food Court and 6 is Clinic
// in the tests below; night is 0 for day and 1 for night.
auto Map(int index, int night = 0) {
  return [=](PrefStore& s) {
    Write(s, pref::CurrentLevelIndex, index);
    Write(s, pref::NightMode, night);
  };
}

// Returns a reference into the text mesh, so the reference must not be null and the result is good
// only while the mesh lives.
const std::string& Board(const Ref<TextMesh>& t) { return t->text; }

// --- staging ------------------------------------------------------------------------------

struct StagingCase {
  const char* name;
  int onlinePlayers;  // 0: offline
  const char* text;
};

class StagingText : public ::testing::TestWithParam<StagingCase> {};

TEST_P(StagingText, CountsPlayersOrInvitesToStep) {
  MissionPeers peers;
  const StagingCase& c = GetParam();
  // Zero players takes the offline path, and the loop below then adds nobody. Any other count adds
  // that many online peers, the first of which is peers[0].
  if (c.onlinePlayers == 0) peers.AddOffline(Map(0));
  for (int i = 0; i < c.onlinePlayers; ++i) peers.AddOnline("P" + std::to_string(i), Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  peers.Step(2);
  // All peers must show the same text, guests as well as the host.
  for (auto& p : peers.peers) EXPECT_EQ(Board(p->manager()->playersReadytext), c.text);
  EXPECT_EQ(Board(peers[0].manager()->mapText), "Map :Food Court");
  if (c.onlinePlayers == 0) {
    EXPECT_EQ(Board(peers[0].manager()->roomcodeText), "Offline");
  } else {
    EXPECT_EQ(Board(peers[0].manager()->roomcodeText), "Code : 11111");  // the scene stores the default code
    EXPECT_EQ(Board(peers[0].manager()->serverText), "Server : Asia");
  }
}

// Four players have no case here, because a full room starts by itself;
// AFourthPlayerStartsWithoutAnyoneStepping covers that.
INSTANTIATE_TEST_SUITE_P(Mission, StagingText,
                         ::testing::Values(StagingCase{"Offline", 0, "Step here to start"},
                                           StagingCase{"OnlineAlone", 1, "1/4 Players"},
                                           StagingCase{"OnlineThree", 3, "3/4 Players"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MissionStart, OfflineStepInStartsAtOnce) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  // A second of waiting first shows that being alone offline does not start the mission; the step
  // into the zone has to do it.
  peers.Seconds(1);
  EXPECT_FALSE(solo.manager()->gameStart);
  solo.StepIntoStartZone();
  EXPECT_TRUE(peers.StepUntil([&] { return solo.manager()->gameStart; }, 10));
}

TEST(MissionStart, ThreePlayersWaitForTheHostToStepIn) {
  MissionPeers peers;
  for (const char* n : {"Host", "B", "C"}) peers.AddOnline(n, Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  peers.Seconds(2);
  for (auto& p : peers.peers) EXPECT_FALSE(p->manager()->gameStart);
  // A guest in its own zone starts nothing; only the host decides.
  peers[1].StepIntoStartZone();
  peers.Seconds(1);
  EXPECT_FALSE(peers[0].manager()->starting);
  peers[0].StepIntoStartZone();
  // The wait ends only when each of the three peers has its own gameStart set, so the host's
  // decision has to reach both guests.
  ASSERT_TRUE(peers.StepUntil([&] {
    for (auto& p : peers.peers)
      if (!p->manager()->gameStart) return false;
    return true;
  }));
  // The start also closes the room.
  EXPECT_FALSE(peers[0].net->room().open);
}

TEST(MissionStart, AFourthPlayerStartsWithoutAnyoneStepping) {
  MissionPeers peers;
  for (const char* n : {"Host", "B", "C"}) peers.AddOnline(n, Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  peers.Seconds(1);
  // Three players must not have triggered a start yet, otherwise the wait below would succeed
  // without the fourth.
  ASSERT_FALSE(peers[0].manager()->starting);
  MissionPeer& fourth = peers.AddOnline("D", Map(0));
  // The fourth joins after ChooseMaps has run for the others, so its map is set by hand.
  fourth.manager()->SetMap();
  EXPECT_TRUE(peers.StepUntil([&] { return peers[0].manager()->starting; }));
}

TEST(MissionStart, BothConditionsInOneFrameStartOnce) {
  MissionPeers peers;
  for (const char* n : {"Host", "B", "C", "D"}) peers.AddOnline(n, Map(0));
  peers.Step(5);
  // The host stands in its zone with four in the room before its map exists; the first
  // frame with the map has both reasons to start.
  peers[0].StepIntoStartZone();
  peers.Seconds(0.5f);
  // With no map chosen, neither the full room nor the host in the zone may start anything.
  ASSERT_FALSE(peers[0].manager()->starting);
  ASSERT_TRUE(peers.ChooseMaps());
  peers.Seconds(1);
  ASSERT_TRUE(peers[0].manager()->starting);
  // One thinning leaves exactly the targets; a second would have drawn more.
  const Manager& m = *peers[0].manager();
  const LevelHolder& holder = *peers[0].holder();
  MapData food;
  ASSERT_TRUE(LoadMapScene(DefaultContentDir(), "Food Court", food));
  std::size_t dayHostiles = 0;
  // The day hostiles are the ones to count, since Map(0) leaves night at 0.
  for (const MapHostile& h : food.hostiles) dayHostiles += h.PresentAt(false) ? 1 : 0;
  const int removed = LevelHolder::RemovalCount(food.EnemyDivision, dayHostiles);
  // If the shares removed nobody, one thinning and two would leave the same number and the checks
  // below could not tell them apart.
  ASSERT_GT(removed, 0) << "Food Court's shares no longer remove hostiles; this test needs some removed";
  // The expected target is worked out from the file, not from the live scene. With 20 day hostiles
  // and 6 removed it would be 14, and the holder's list must also have 14 left; a second thinning
  // would take more from those 14.
  EXPECT_EQ(m.EnemiesKilledNeeded, static_cast<int>(dayHostiles) - removed);
  EXPECT_EQ(static_cast<int>(holder.Enemies.size()), m.EnemiesKilledNeeded);
  EXPECT_EQ(static_cast<int>(holder.Bags.size()), m.BagsNeeded);
  // The thinning must leave the same population on all four peers, not just the same number of
  // hostiles on the host.
  for (auto& p : peers.peers) EXPECT_EQ(p->Population(), peers[0].Population());
}

// --- the map draw -----------------------------------------------------------------------------

TEST(MissionMapChoice, QuickPlayNeverDrawsTheRestaurant) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline([](PrefStore& s) { Write(s, pref::QuickPlay, 1); });
  Manager& m = *solo.manager();
  std::set<int> maps, nights;
  // SetMap draws anew at each call and no map is loaded in between. If the draw is even, 700 calls
  // give about 100 for each of the seven maps, so missing one by chance is practically impossible.
  for (int i = 0; i < 700; ++i) {
    m.SetMap();
    maps.insert(m.levelindex);
    nights.insert(m.nightmode);
  }
  EXPECT_EQ(maps, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(nights, (std::set<int>{0, 1}));
  // The room properties must hold the last of the 700 draws, so a value published once and not
  // updated would show up here.
  EXPECT_EQ(*solo.net->RoomPropertyValue("roomIndex"), m.levelindex);
  EXPECT_EQ(*solo.net->RoomPropertyValue("night"), m.nightmode);
}

TEST(MissionMapChoice, TheClientLoadsTheHostsMapNotItsOwn) {
  MissionPeers peers;
  // Host and guest differ in both map and night setting, so the guest can reach map 6 at night
  // only by taking the host's choice.
  MissionPeer& host = peers.AddOnline("Host", Map(6, 1));
  MissionPeer& guest = peers.AddOnline("Guest", Map(2, 0));
  ASSERT_TRUE(peers.ChooseMaps());
  EXPECT_EQ(guest.world->scenes().active().name, "Clinic");
  EXPECT_EQ(guest.manager()->levelindex, 6);
  EXPECT_EQ(guest.manager()->nightmode, 1);
  EXPECT_EQ(host.world->scenes().active().name, "Clinic");
}

// --- placement -------------------------------------------------------------------------------

// A player as the controller sees it: the lock, a gun to draw, and nothing that runs on its own.
Player& StandInPlayer(MissionPeer& peer) {
  GameObject& o = peer.world->CreateObject("LocalPlayer");
  peer.world->DontDestroyOnLoad(o);  // the player comes through the map's load
  Player& p = o.AddComponent<Player>();
  p.SetEnabled(false);
  GunScript& gun = o.AddComponent<GunScript>();
  p.currentGunScript = &gun;
  // Starts locked, so that the release at placement can be seen as a change to false.
  p.IsAction = true;
  // The controller gets its player directly. Both callers do this after adding the peer and before
  // choosing the map, and the controller keeps the pointer through the load.
  peer.manager()->player = &p;
  return p;
}

// Follows one night start through its delays by checking just before and just after each of them.
// The checks depend on the time already stepped, so inserting or changing a wait shifts those
// after it.
TEST(MissionPlacement, NightMissionTimings) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Map(6, 1));  // Clinic: the player is placed 5 s in
  Player& player = StandInPlayer(solo);
  ASSERT_TRUE(peers.ChooseMaps());
  Manager& m = *solo.manager();
  solo.StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return m.gameStart; }, 10));
  EXPECT_TRUE(m.NightLight->activeSelf());
  EXPECT_FALSE(m.MorningLight->activeSelf());
  // The controller's own lights have switched when gameStart is seen; the map's light is given two
  // more steps.
  peers.Step(2);
  EXPECT_TRUE(solo.holder()->NightLight->activeSelf());

  // Just short of the five seconds, the player must still be off the level.
  peers.Seconds(4.9f);
  EXPECT_FALSE(m.PlayerOnLevel);
  ASSERT_TRUE(peers.StepUntil([&] { return m.PlayerOnLevel; }, 12));
  EXPECT_FALSE(player.IsAction);
  EXPECT_EQ(player.currentGunScript->fire_timer, -0.5f);
  EXPECT_TRUE(m.IsInvoking("OpenNightVision"));

  // The gun wakes about one second after placement: still inactive at 0.9 s, active at 1.1 s.
  peers.Seconds(0.9f);
  EXPECT_FALSE(player.currentGunScript->Activated());
  peers.Seconds(0.2f);
  EXPECT_TRUE(player.currentGunScript->Activated());
  peers.Seconds(1.2f);  // 2.3 s after placement
  EXPECT_TRUE(m.IsInvoking("OpenNightVision"));
  // The pending call must run between 2.3 and 2.6 s. The test sees this from the call no longer
  // being scheduled, not from its effect.
  peers.Seconds(0.3f);  // 2.6 s
  EXPECT_FALSE(m.IsInvoking("OpenNightVision"));
}

TEST(MissionPlacement, OfflineSquadMateJoinsAtTheSecondSpawn) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Map(0));
  Player& player = StandInPlayer(solo);
  ASSERT_TRUE(peers.ChooseMaps());
  Manager& m = *solo.manager();
  // Set before the start zone is entered, so that the start already finds it.
  m.DisableCutscene = true;
  EXPECT_FALSE(m.AllyObject->activeSelf());
  solo.StepIntoStartZone();
  ASSERT_TRUE(peers.StepUntil([&] { return m.PlayerOnLevel; }, 120));
  ASSERT_TRUE(m.AllyObject->activeSelf());
  const Vec3 ally = m.AllyObject->transform().position();
  const Vec3 me = player.transform().position();
  // Which spawn each one gets is left open. The squad-mate must stand exactly on some spawn and
  // the player one unit above some spawn: for a spawn at height 0 that is 0 and 1.
  bool allyOnSpawn = false, meAboveSpawn = false;
  for (const auto& s : solo.holder()->spawns) {
    const Vec3 p = s->transform().position();
    allyOnSpawn |= Distance(p, ally) < 1e-4f;
    meAboveSpawn |= Distance(p + Vec3::Up(), me) < 1e-4f;
  }
  EXPECT_TRUE(allyOnSpawn);
  EXPECT_TRUE(meAboveSpawn);
  // The player's lift is taken off before comparing. Without that, the two would be one unit apart
  // even on the same spawn and the check would pass for the wrong reason.
  EXPECT_GT(Distance(ally, me - Vec3::Up()), 1e-3f) << "the squad-mate took the player's own spawn";
}

// --- extraction button ------------------------------------------------------------------------

struct ExtractionCase {
  int kills, bags, bagsNeeded;
  bool shown;
};

TEST(MissionExtraction, ButtonFollowsTheWeightedProgress) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  Manager& m = *solo.manager();
  // Set directly to skip the staging room. No thinning or placement is needed for the button.
  m.gameStart = true;
  // Kills or intel alone can bring up the button: 5 kills without a bag, or 2 of 3 bags without a
  // kill. The last row has no intel to collect and nothing done, which must not count as progress.
  const ExtractionCase cases[] = {{2, 0, 3, false}, {5, 0, 3, true}, {0, 2, 3, true}, {0, 0, 0, false}};
  for (const auto& c : cases) {
    m.EnemiesKilled = c.kills;
    m.BagsCollected = c.bags;
    m.BagsNeeded = c.bagsNeeded;
    peers.Step();
    EXPECT_EQ(m.ExtractNowButton->activeSelf(), c.shown) << c.kills << " " << c.bags << " " << c.bagsNeeded;
  }
  // The text still reflects the last row of the loop: no kills, and 0 of 0 intel.
  EXPECT_EQ(m.ProgressBar->text, "Hostiles Neutralized 0/" + std::to_string(m.EnemiesKilledNeeded) + "\nIntel Collected 0/0");
  // Returns to the second row's values, for which the button was shown, so that its absence
  // afterwards is due to the mission having ended.
  m.EnemiesKilled = 5;
  m.BagsNeeded = 3;
  m.ExtractNow();
  peers.Step();
  EXPECT_FALSE(m.ExtractNowButton->activeSelf()) << "the button stays hidden once the mission ended";
}

// --- the report ------------------------------------------------------------------------------

struct ReportCase {
  const char* name;
  int kills, bags, bagsNeeded, surrenderedKilled;
  bool extracted;
  const char* rank;
  const char* complete;
  // The amount earned by the mission, not the balance; the test starts the balance at 1000.
  int money;
};

class MissionReportScreen : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MissionReportScreen, ShowsAndPaysTwoSecondsAfterTheEnd) {
  const ReportCase& c = GetParam();
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline([](PrefStore& s) {
    // Map(0) returns a writer, which is called at once on this peer's store so that the map choice
    // and the other preferences go in together.
    Map(0)(s);
    Write(s, pref::Money, 1000);
    // This and the next value start away from 0 so that the resets checked after the report are
    // visible.
    Write(s, pref::LobbyServer, 2);
    Write(s, pref::RemoveAdsTemporary, 1);
  });
  ASSERT_TRUE(peers.ChooseMaps());
  Manager& m = *solo.manager();
  m.EnemiesKilled = c.kills;
  m.BagsCollected = c.bags;
  m.BagsNeeded = c.bagsNeeded;
  m.EnemiesSurrenderedKilled = c.surrenderedKilled;
  if (c.extracted) m.ExtractNow();
  else m.MissionFailedRPC();
  // In the Failed case this call would turn the failure into a success if a second end were
  // accepted; LevelComplete must stay false there.
  m.ExtractNow();  // a second end changes nothing
  EXPECT_EQ(m.LevelComplete, c.extracted);
  // The report is due two seconds after the end: hidden at 1.9 s, shown at 2.1 s.
  peers.Seconds(1.9f);
  EXPECT_FALSE(m.LevelFinishScreen->activeSelf());
  peers.Seconds(0.2f);
  ASSERT_TRUE(m.LevelFinishScreen->activeSelf());
  EXPECT_EQ(m.Rank->text, c.rank);
  EXPECT_EQ(m.Mission_Complete->text, c.complete);
  EXPECT_EQ(m.MoneyEarned->text, std::to_string(c.money) + " M earned");
  EXPECT_EQ(m.LevelName->text, "Food Court");
  EXPECT_EQ(m.LevelFinishText->text, "Mission Report");
  EXPECT_FALSE(m.AdMoney->activeInHierarchy()) << "no ad can be shown yet, so nothing offers to double";
  EXPECT_EQ(Read(*solo.prefs, pref::Money), 1000 + c.money);
  EXPECT_EQ(Read(*solo.prefs, pref::LobbyServer), 0);
  EXPECT_EQ(Read(*solo.prefs, pref::RemoveAdsTemporary), 0);

  // Doubling pays the same sum once more on top of what the report already paid. For the Extracted
  // case the balance goes from 1000 to 1170 and then to 1340, and the text from 170 to 340.
  m.DoubleMoney();
  EXPECT_EQ(m.MoneyEarned->text, std::to_string(2 * c.money) + " M earned");
  EXPECT_EQ(Read(*solo.prefs, pref::Money), 1000 + 2 * c.money);
  EXPECT_FALSE(m.AdMoney->activeSelf());
}

// The sums fit 5 for each kill, 10 for each bag and 100 for completing: 50 + 20 + 100 = 170, 20 +
// 100 = 120, and 15 for three kills in a failed mission. The surrendered hostile killed in the
// second case takes nothing off the money.
INSTANTIATE_TEST_SUITE_P(
    Mission, MissionReportScreen,
    ::testing::Values(ReportCase{"Extracted", 10, 2, 3, 0, true, "A", "Mission Complete : 100 M", 170},
                      ReportCase{"SurrenderPenalty", 4, 0, 3, 1, true, "F", "Mission Complete : 100 M", 120},
                      ReportCase{"Failed", 3, 0, 3, 0, false, "F", "Mission Fail : 0 M", 15}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MissionFailure, TheHostFailsEveryoneWhenAllAreDown) {
  MissionPeers peers;
  for (const char* n : {"Host", "Guest"}) peers.AddOnline(n, Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  // One avatar of each player on every peer; the host counts its own copies.
  PlayerGFX& a = peers[0].world->CreateObject("AvatarA").AddComponent<PlayerGFX>();
  PlayerGFX& b = peers[0].world->CreateObject("AvatarB").AddComponent<PlayerGFX>();
  a.Downed = true;
  // The guest reports, but the avatars were created in the host's world, so the report has to
  // cross to the host to be judged. With one of two down, the mission must go on.
  peers[1].manager()->GotDowned();
  peers.Seconds(0.5f);
  EXPECT_FALSE(peers[1].manager()->GameEnd);
  b.Downed = true;
  peers[1].manager()->GotDowned();
  // Both peers must end, so the host's verdict has to come back to the guest that reported.
  ASSERT_TRUE(peers.StepUntil([&] { return peers[0].manager()->GameEnd && peers[1].manager()->GameEnd; }, 60));
  EXPECT_FALSE(peers[1].manager()->LevelComplete);
}

TEST(MissionExtractionIsPerPeer, OnlyThePeerThatExtractsEnds) {
  MissionPeers peers;
  for (const char* n : {"Host", "Guest"}) peers.AddOnline(n, Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  peers[1].manager()->ExtractNow();
  // Longer than the two-second report delay, which also leaves time for an end sent to the host by
  // mistake to arrive there.
  peers.Seconds(2.5f);
  EXPECT_TRUE(peers[1].manager()->LevelFinishScreen->activeSelf());
  EXPECT_FALSE(peers[0].manager()->GameEnd);
}

// --- HUD helpers ------------------------------------------------------------------------------

TEST(MissionNotification, ANewNotificationReplacesThePendingClose) {
  MissionPeers peers;
  Manager& m = *peers.AddOffline(Map(0)).manager();
  // The first close is due at 2 s. The second notification at 1 s moves it to 3 s, so the window
  // must be open at 2.5 s and closed at 3.1 s.
  m.NotificationOpen("Must face wall to place", 2);
  EXPECT_TRUE(m.Notification->activeSelf());
  EXPECT_EQ(m.NotificationText->text, "Must face wall to place");
  peers.Seconds(1);
  m.NotificationOpen("Ally is down", 2);
  peers.Seconds(1.5f);
  EXPECT_TRUE(m.Notification->activeSelf()) << "the first close was not cancelled";
  EXPECT_EQ(m.NotificationText->text, "Ally is down");
  peers.Seconds(0.6f);
  EXPECT_FALSE(m.Notification->activeSelf());
}

TEST(MissionGroundEstimate, FindsTheFloorBelowOrKeepsThePoint) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  peers.Step(2);
  Manager& m = *solo.manager();
  // Food Court's ground slab has its top at y = 0 under the food hall.
  const Vec3 onFloor = m.RaycastEstimate({0, 1.2f, -8}, Vec3::Up());
  // The start point is 1.2 above the slab, and the estimate must come down to its top without
  // moving sideways.
  EXPECT_NEAR(onFloor.y, 0.0f, 1e-3f);
  EXPECT_NEAR(onFloor.x, 0.0f, 1e-4f);
  // Far outside the map there is nothing below: the point comes back.
  const Vec3 nowhere{500, 5, 500};
  // The fallback must return the very point, so no tolerance is allowed here.
  EXPECT_EQ(m.RaycastEstimate(nowhere, Vec3::Up()), nowhere);
}

// --- leaving -----------------------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  bool started;
  // A pointer to member lets one test drive both ways out, MainMenu and MainMenuCancel.
  void (Manager::*leave)();
  int removeAdsAfter;  // "RemoveAdsTemporary" was 1
};

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, BackToTheMenuWithoutTheMissionRoot) {
  const LeaveCase& c = GetParam();
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline([](PrefStore& s) {
    Map(0)(s);
    Write(s, pref::LobbyServer, 2);
    Write(s, pref::RemoveAdsTemporary, 1);
  });
  ASSERT_TRUE(peers.ChooseMaps());
  Manager& m = *solo.manager();
  if (c.started) {
    solo.StepIntoStartZone();
    // The wait is for GameStarted, a different flag from the gameStart used by the other tests.
    ASSERT_TRUE(peers.StepUntil([&] { return m.GameStarted; }, 10));
  }
  (m.*c.leave)();
  // The controller behind m is gone after these steps, so the checks below go through solo and do
  // not touch m.
  peers.Step(2);
  EXPECT_EQ(solo.world->scenes().active().buildIndex, 0);
  EXPECT_EQ(solo.world->Find("GlobalParent"), nullptr);
  EXPECT_EQ(solo.manager(), nullptr) << "only the menu's controller is left";
  EXPECT_FALSE(solo.net->isConnected());
  EXPECT_EQ(Read(*solo.prefs, pref::RemoveAdsTemporary), c.removeAdsAfter);
}

// The flag is cleared in just one of the three cases, by MainMenu after the start. Leaving from
// staging keeps it at 1, and so does cancelling after the start.
INSTANTIATE_TEST_SUITE_P(Mission, Leaving,
                         ::testing::Values(LeaveCase{"MainMenuFromStaging", false, &Manager::MainMenu, 1},
                                           LeaveCase{"MainMenuAfterTheStart", true, &Manager::MainMenu, 0},
                                           LeaveCase{"CancelKeepsTheAdFlag", true, &Manager::MainMenuCancel, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// Leaves straight from staging, with no map chosen; the pool number must still go from 2 back to
// 0.
TEST(MissionLeaving, MainMenuResetsTheLobbyPool) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline([](PrefStore& s) { Write(s, pref::LobbyServer, 2); });
  solo.manager()->MainMenu();
  EXPECT_EQ(Read(*solo.prefs, pref::LobbyServer), 0);
}

TEST(MissionLeaving, PauseTogglesAndRestartReloadsTheActiveScene) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Map(0));
  ASSERT_TRUE(peers.ChooseMaps());
  Manager& m = *solo.manager();
  m.Pause();
  EXPECT_TRUE(m.pause->activeSelf());
  m.Pause();
  EXPECT_FALSE(m.pause->activeSelf());
  // Held as a Ref because it turns false once its object is destroyed. A plain pointer could not
  // show whether the old holder is gone.
  const Ref<LevelHolder> before = solo.holder();
  m.RestartNow();
  peers.Step();
  EXPECT_EQ(solo.world->scenes().active().name, "Food Court");
  // The reload must build a new holder as well as remove the old one, and one step is enough for
  // both.
  EXPECT_NE(solo.holder(), nullptr);
  EXPECT_FALSE(before) << "the old map's holder survived the reload";
}

}  // namespace
}  // namespace stackup::test
