// The mission scene's connector on the hub: a friend meets the host by the created room's
// code, other codes keep apart, quick play cycles its pools on capacity refusals, single
// player never reaches the service, and a failed connection says why.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/ConnectionStatus.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/RoomConnector.h"
#include "game/mission/Manager.h"
#include "net/client/NetworkClient.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

// Returns a callback that fills in the preferences of a peer about to be added. The capture is by
// value, so the callback keeps its own copy of the code after the caller's temporary string is
// gone. The defaults give an online game with a typed code; Stored("23456", 1) is single player
// and Stored("00000", 0, 1) is quick play.
auto Stored(const std::string& code, int offline = 0, int quick = 0) {
  return [=](PrefStore& s) {
    Write(s, pref::QuickPlay, quick);
    Write(s, pref::Offline, offline);
    Write(s, pref::Code, code);
    // The stored server must agree with the region the tests look at: "EU" is expected in the
    // settings and is the hub server whose counters are read.
    Write(s, pref::Server, 2);
  };
}

TEST(LobbyConnector, AFriendTypingTheCodeJoinsTheHostsRoomAndOtherCodesStayApart) {
  MissionPeers peers;
  MissionPeer& host = peers.AddByConnector(Stored("31415"), LocalPlayer::StandIn);
  MissionPeer& friendPeer = peers.AddByConnector(Stored("31415"), LocalPlayer::StandIn);
  MissionPeer& stranger = peers.AddByConnector(Stored("31416"), LocalPlayer::StandIn);
  MissionPeer& typo = peers.AddByConnector(Stored("71415"), LocalPlayer::StandIn);
  for (MissionPeer* p : {&host, &friendPeer, &stranger, &typo}) ASSERT_TRUE(p->net->inRoom());
  // Order matters here: the host is added before the friend, so it is the one that finds no room
  // and ends up owning it.
  EXPECT_TRUE(host.net->isHost());
  EXPECT_EQ(friendPeer.net->room().roomId, host.net->room().roomId);
  EXPECT_EQ(host.net->playerCount(), 2);
  EXPECT_TRUE(stranger.net->isHost()) << "another code is another pool: a room of its own";
  EXPECT_EQ(stranger.net->playerCount(), 1);
  EXPECT_EQ(host.net->settings().appId, "cab2f619-de9b-41cc-802a-994d1727d3a3");
  EXPECT_EQ(host.net->settings().gameVersion, "1.131415");
  EXPECT_EQ(host.net->settings().preferredRegion, "EU");
  EXPECT_EQ(typo.net->settings().appId, "mission-test") << "a code from 5 keeps the settings' own identifier";
  EXPECT_TRUE(typo.net->isHost());
}

TEST(LobbyConnector, ThreeCapacityRefusalsCycleTheQuickPlayPools) {
  net::ServerConfig full;
  // Room for zero users makes the server turn down each connection for capacity, the one kind of
  // failure this test needs.
  full.maxUsers = 0;
  MissionPeers peers(11, full);
  MissionPeer& p = peers.AddByConnector(Stored("00000", 0, 1), LocalPlayer::StandIn, 120);
  const char* pools[] = {"241fba15-456f-48b0-99ee-7dd52918d37a", "155257b2-3bc2-4aac-b3ce-e71ffec31f7e",
                         "ed647c99-b0fc-4b40-abbf-0fdd56ffc978"};
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    EXPECT_EQ(p.net->settings().appId, pools[attempt]);
    ASSERT_FALSE(p.net->inRoom());
    // The preference names the pool for the next attempt, not the one just refused: attempts 0, 1
    // and 2 leave 1, 2 and 0.
    EXPECT_EQ(Read(*p.prefs, pref::LobbyServer), (attempt + 1) % 3);
    // One attempt per scene load: nothing more happens until the scene loads again.
    peers.Seconds(1.0f);
    EXPECT_EQ(p.net->state(), net::ClientState::Disconnected);
    EXPECT_EQ(Read(*p.prefs, pref::LobbyServer), (attempt + 1) % 3);
    // Adding the peer already made the first attempt, so three attempts need only two reloads. A
    // third would try again and move the stored index off the 0 checked below.
    if (attempt < 2) {
      p.world->scenes().LoadScene(1);
      peers.Seconds(1.0f);
    }
  }
  EXPECT_EQ(Read(*p.prefs, pref::LobbyServer), 0) << "the third refusal goes back to the first pool";
}

TEST(LobbyConnector, SinglePlayerNeverReachesTheServiceAndAFailureSaysWhy) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddByConnector(Stored("23456", 1), LocalPlayer::StandIn);
  ASSERT_TRUE(solo.net->inRoom());
  EXPECT_TRUE(solo.net->offlineMode());
  EXPECT_TRUE(solo.net->isHost());
  // Read these counters before the next peer is added, since it shares the hub. A user count of 0
  // alone would also fit a peer that connected and left, so incoming messages are checked too.
  EXPECT_EQ(peers.hub.server("EU").userCount(), 0u);
  EXPECT_EQ(peers.hub.server("EU").stats().messagesIn, 0u);

  // This peer is stored as online, and the final false is what makes its connection fail.
  MissionPeer& cut = peers.AddByConnector(Stored("23456"), LocalPlayer::StandIn, 120, false);
  EXPECT_FALSE(cut.net->inRoom());
  EXPECT_TRUE(cut.world->log().Contains("Cause: server unreachable"));
  EXPECT_FALSE(cut.manager()->ssc->Connected);
  EXPECT_TRUE(cut.manager()->ssc->connectingPanel->activeSelf()) << "the connecting panel stays up";
}

TEST(LobbyConnector, ALostConnectionTakesThePlayerBackToTheMenu) {
  MissionPeers peers;
  MissionPeer& host = peers.AddByConnector(Stored("23456"), LocalPlayer::StandIn);
  MissionPeer& guest = peers.AddByConnector(Stored("23456"), LocalPlayer::StandIn);
  peers.Step(2);
  // This reference reaches into the guest's mission scene. After the disconnect the guest's
  // manager is null, so status must not be read past that point.
  ConnectionStatus& status = *guest.manager()->ssc;
  EXPECT_TRUE(status.Connected);
  EXPECT_FLOAT_EQ(status.players, 2.0f);
  EXPECT_EQ(status.lobbyText->text, "2 Players");
  EXPECT_FALSE(status.connectingPanel->activeSelf());

  guest.net->Disconnect();
  peers.Step(2);
  EXPECT_EQ(guest.world->scenes().active().buildIndex, 0);
  EXPECT_EQ(guest.manager(), nullptr) << "the mission's persistent root was left behind";
  EXPECT_TRUE(guest.world->log().Contains("back to the menu"));
  ASSERT_NE(host.manager(), nullptr);
  // The host learns of the departure over the network, so the count is polled for up to 120 steps
  // instead of being expected after a fixed number.
  EXPECT_TRUE(peers.StepUntil([&] { return host.manager()->ssc->players == 1.0f; }, 120));

  // The other way back: leaving through the menu call must load scene 0 and also close the
  // connection.
  host.manager()->ssc->MainMenu();
  peers.Step(2);
  EXPECT_EQ(host.world->scenes().active().buildIndex, 0);
  EXPECT_EQ(host.net->state(), net::ClientState::Disconnected);
}

}  // namespace
}  // namespace stackup::test
