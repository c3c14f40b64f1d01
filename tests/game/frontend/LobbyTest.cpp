// The lobby's rules: which pool a room code picks, the region of a stored choice, the
// version text, the capacity cycle, and the menu's play-mode operations on the store.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frontend/JoinSpawner.h"
#include "game/frontend/ManagerMenu.h"
#include "game/frontend/MenuLobby.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/RoomConnector.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/support/WorldFixture.h"

namespace stackup::test {
namespace {

// Three quick-play identifiers, looked up by the lobby number, and four for room codes, looked up
// by the code's first digit.
net::AppIdentifiers Ids() {
  net::AppIdentifiers ids;
  ids.quickPlay = {"q0", "q1", "q2"};
  ids.roomCodes = {"r1", "r2", "r3", "r4"};
  return ids;
}

TEST(RoomCodePools, TheFirstCharacterPicksTheIdentifier) {
  struct Case {
    const char* code;
    int lobby;
    const char* id;  // "" keeps the settings' own
  };
  // A leading 0 uses the lobby as an index into quickPlay, and a lobby outside 0 to 2 gives "". A
  // leading 1 to 4 picks from roomCodes by digit minus one: "23456" gives r2 although its lobby is
  // 2. Another first character, or an empty code, also gives "".
  const Case cases[] = {
      {"00000", 0, "q0"}, {"00000", 1, "q1"}, {"00000", 2, "q2"}, {"00000", 3, ""}, {"00000", -1, ""},
      {"11111", 0, "r1"}, {"23456", 2, "r2"}, {"34567", 0, "r3"}, {"49998", 0, "r4"},
      {"50000", 0, ""},   {"99999", 0, ""},   {"A1234", 0, ""},   {"x", 0, ""},     {"", 0, ""},
  };
  const net::AppIdentifiers ids = Ids();
  for (const Case& c : cases) EXPECT_EQ(AppIdForCode(ids, c.code, c.lobby), c.id) << c.code << " lobby " << c.lobby;
}

TEST(RoomCodePools, RegionsVersionTextAndTheCapacityCycle) {
  EXPECT_STREQ(RegionForServer(0), "Asia");
  EXPECT_STREQ(RegionForServer(1), "US");
  EXPECT_STREQ(RegionForServer(2), "EU");
  EXPECT_STREQ(RegionForServer(3), "");
  EXPECT_STREQ(RegionForServer(-1), "");
  // The code follows the second number with no separator: 1, 1 and "23456" give "1.1" and then
  // "23456".
  EXPECT_EQ(GameVersionText(1, 1, "23456"), "1.123456");
  EXPECT_EQ(GameVersionText(12, 1, "00000"), "12.100000");
  EXPECT_EQ(NextLobbyServer(0), 1);
  EXPECT_EQ(NextLobbyServer(1), 2);
  EXPECT_EQ(NextLobbyServer(2), 0);
  // A value outside the cycle 0, 1, 2 starts it again at 0.
  EXPECT_EQ(NextLobbyServer(7), 0);
}

class Menu : public WorldTest {
 protected:
  void SetUp() override {
    // The store lives in memory, so each test starts without stored values. Store and client are
    // installed before the menu is built, and one frame then runs before the test body looks at
    // it.
    PrefSettings settings;
    settings.inMemory = true;
    store = &world.Install(std::make_unique<PrefStore>(world, settings));
    net = &world.Install(std::make_unique<net::NetworkClient>(world, nullptr));
    GameObject& o = world.CreateObject("MainMenu");
    menu = &BuildMenuLobby(world, o);
    Frames(1);
  }
  PrefStore* store = nullptr;
  net::NetworkClient* net = nullptr;
  ManagerMenu* menu = nullptr;
};

// serverIndex stays within 0 to 2, for Asia, US and EU. A step past either end leaves it as it
// was.
TEST_F(Menu, TheRegionStepsBetweenAsiaAndEUAndStopsAtBothEnds) {
  EXPECT_EQ(menu->Server->text, "Asia");
  menu->ServerDown();
  EXPECT_EQ(menu->serverIndex, 0);
  menu->ServerUp();
  menu->ServerUp();
  Frames(1);
  EXPECT_EQ(menu->Server->text, "EU");
  EXPECT_EQ(Read(*store, pref::Server), 2);
  Write(*store, pref::Server, 7);  // whatever else is stored stays until the player moves
  // Already at the top, so this step neither moves the index nor writes the store.
  menu->ServerUp();
  EXPECT_EQ(menu->serverIndex, 2);
  EXPECT_EQ(Read(*store, pref::Server), 7);
  // The step counts from serverIndex, which is 2, and not from the stored 7, so 1 is what replaces
  // it.
  menu->ServerDown();
  EXPECT_EQ(Read(*store, pref::Server), 1);
}

TEST_F(Menu, OpeningResetsTheMissionChoiceAndReadsNameAndRegion) {
  Write(*store, pref::NightMode, 1);
  Write(*store, pref::CurrentLevelIndex, 5);
  Write(*store, pref::Name, "Ann");
  Write(*store, pref::Server, 1);
  // The fixture's menu has already opened, so a second one is built over the same store to see the
  // values written above being read and reset.
  GameObject& again = world.CreateObject("MainMenu2");
  ManagerMenu& reopened = BuildMenuLobby(world, again);
  Frames(1);
  EXPECT_EQ(Read(*store, pref::NightMode), 0);
  EXPECT_EQ(Read(*store, pref::CurrentLevelIndex), 0);
  EXPECT_EQ(reopened.NameField->text(), "Ann");
  EXPECT_EQ(reopened.serverIndex, 1);
  EXPECT_EQ(reopened.Server->text, "US");
}

TEST_F(Menu, QuickPlayUsesTheQuickPoolCode) {
  // Offline and a private room's code are stored first, to show that quick play overwrites what an
  // earlier choice left behind.
  Write(*store, pref::Offline, 1);
  Write(*store, pref::Code, "23456");
  menu->QuickPlay();
  EXPECT_EQ(Read(*store, pref::QuickPlay), 1);
  EXPECT_EQ(Read(*store, pref::Offline), 0);
  EXPECT_EQ(Read(*store, pref::Code), "00000");
  // The leading 0 of the stored code leads to the quick-play list, and LobbyServer reads 0 here,
  // hence q0.
  EXPECT_EQ(AppIdForCode(Ids(), Read(*store, pref::Code), Read(*store, pref::LobbyServer)), "q0");
}

TEST_F(Menu, ACreatedRoomsCodeStartsWithOneToFour) {
  std::set<char> firsts;
  // Digit 1 has the fewest codes, 11111 to 19999, or 8889 of 38888. With an even draw, 400 rounds
  // are practically certain to show all four digits.
  for (int i = 0; i < 400; ++i) {
    menu->CreateRoom();
    const std::string code = Read(*store, pref::Code);
    ASSERT_EQ(code.size(), 5u) << code;
    const int value = std::stoi(code);
    // Codes run from 11111 to 49998. A leading 0 would land in the quick-play pool, and a leading
    // 5 or more would match no identifier.
    ASSERT_GE(value, 11111);
    ASSERT_LT(value, 49999);
    firsts.insert(code.front());
    EXPECT_EQ(menu->Code->text, "Code :" + code);
  }
  EXPECT_EQ(firsts, (std::set<char>{'1', '2', '3', '4'}));
  EXPECT_EQ(menu->TitleText->text, "Create Room");
  EXPECT_EQ(Read(*store, pref::QuickPlay), 0);
  EXPECT_EQ(Read(*store, pref::Offline), 0);
}

TEST_F(Menu, JoiningStoresTheTypedCodeAndSinglePlayerGoesOffline) {
  menu->JoinRoom();
  EXPECT_EQ(menu->TitleText->text, "Join Room");
  EXPECT_TRUE(menu->JoinRoomObject->activeSelf());
  EXPECT_FALSE(menu->CreateRoomGameObject->activeSelf());
  // Submitting the field is what stores the code; the name field below works the same way.
  menu->CodeField->Submit("34567");
  EXPECT_EQ(Read(*store, pref::Code), "34567");
  menu->NameField->Submit("Bob");
  EXPECT_EQ(Read(*store, pref::Name), "Bob");

  // Called while the join panel is still open, so it also has to swap the panels back and hide the
  // online options.
  menu->SinglePlayer();
  EXPECT_EQ(menu->TitleText->text, "Choose mission");
  EXPECT_EQ(Read(*store, pref::Offline), 1);
  EXPECT_EQ(Read(*store, pref::QuickPlay), 0);
  EXPECT_TRUE(menu->CreateRoomGameObject->activeSelf());
  EXPECT_FALSE(menu->JoinRoomObject->activeSelf());
  EXPECT_FALSE(menu->OnlineOptions->activeSelf());
  // Choosing single player opens no connection by itself.
  EXPECT_EQ(net->state(), net::ClientState::Disconnected);
  // Clears the offline flag, so an earlier single-player choice does not carry over into online
  // play.
  menu->Multiplayer();
  EXPECT_EQ(Read(*store, pref::Offline), 0);
}

// An offline World with four spawn spots and a spawner of two test templates.
struct SpawnWorld {
  explicit SpawnWorld(std::uint64_t seed) : world(seed) {
    net = &world.Install(std::make_unique<net::NetworkClient>(world, nullptr));
    // Each template names its object after its path, which is how the test finds it later. The
    // lambda copies path because it runs after the loop variable is gone.
    for (const char* path : {"Test/Body", "Test/Extra"})
      world.templates().Register(path, [path](World& w) -> GameObject& {
        GameObject& o = w.CreateObject(path);
        o.AddComponent<net::NetworkView>();
        return o;
      });
    GameObject& o = world.CreateObject("Lobby");
    spawner = &o.AddComponent<JoinSpawner>();
    for (int i = 0; i < 4; ++i) {
      GameObject& spot = world.CreateObject("Spot" + std::to_string(i));
      // Spot i stands at x = i, so a body's x tells which spot was drawn.
      spot.transform().SetPositionAndRotation({static_cast<float>(i), 0, 5}, Quat::Euler(0, 30, 0));
      spawner->SpawnPosition.push_back(&spot);
    }
    spawner->AvatarTemplates = {"Test/Body", "Test/Extra"};
  }
  // Owns the client and the spawner; the two pointers below only refer into it.
  World world;
  net::NetworkClient* net = nullptr;
  JoinSpawner* spawner = nullptr;
};

TEST(JoinSpawnerTest, OnJoiningEachTemplateStandsOnOneRandomSpotTurnedAround) {
  std::set<int> spots;
  // Each seed is one independent draw. With even odds a given spot is missed by all 40 with a
  // chance of about 0.00001, and fixed seeds keep the result repeatable.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SpawnWorld w(seed);
    StepFrames(w.world, 2);
    EXPECT_EQ(w.world.Find("Test/Body"), nullptr) << "nothing before the room";
    w.net->SetOfflineMode(true);
    w.net->JoinRandomRoom();  // offline: a local room
    StepFrames(w.world, 3);
    ASSERT_TRUE(w.net->inRoom());
    GameObject* body = w.world.Find("Test/Body");
    GameObject* extra = w.world.Find("Test/Extra");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(body->transform().position(), extra->transform().position()) << "one spot for all templates";
    EXPECT_GT(body->GetComponent<net::NetworkView>()->viewID(), 0) << "created over the network";
    // The spot's yaw of 30 degrees plus a half turn is 210. The angle is compared because the
    // rotation is computed and may differ in the last digits.
    EXPECT_LT(Quat::Angle(body->transform().rotation(), Quat::Euler(0, 210, 0)), 1e-3f);
    // Adding 0.5 before the cast rounds to the nearest spot: 1.9999 counts as 2, not 1.
    spots.insert(static_cast<int>(body->transform().position().x + 0.5f));
    // Joining again (another scene's callbacks) makes no second avatar.
    w.spawner->OnJoinedRoom();
    // One view each for body and extra; a second spawn would make four.
    EXPECT_EQ(w.world.FindObjectsOfType<net::NetworkView>().size(), 2u);
  }
  EXPECT_EQ(spots, (std::set<int>{0, 1, 2, 3})) << "every spot is drawn";
}

}  // namespace
}  // namespace stackup::test
