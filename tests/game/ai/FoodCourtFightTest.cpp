// Whole offline fights on "Food Court" with the real local player: standing in the open it
// is found, engaged and goes down; shooting back through the health component's damage entry
// kills hostiles, and the progress text, the counters and the extraction button follow.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"
#include "game/mission/MissionTexts.h"
#include "game/player/Player.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

class FoodCourtFight : public ::testing::Test {
 protected:
  // The real player walks into the start zone and is placed after the intro.
  void Play() {
    solo = &peers.AddOffline(
        [](PrefStore& s) {
          Write(s, pref::CurrentLevelIndex, 0);
          Write(s, pref::NightMode, 0);
        },
        LocalPlayer::Real);
    auto& keys = solo->world->Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>());
    m = solo->manager();
    ASSERT_TRUE(peers.StepUntil([&] { return static_cast<bool>(m->levelholder); }, 120));
    peers.Seconds(1);
    keys.SetAxis(Axis::Vertical, 1.0f);
    ASSERT_TRUE(peers.StepUntil([&] { return m->gameStart; }, 300));
    keys.SetAxis(Axis::Vertical, 0.0f);
    ASSERT_TRUE(peers.StepUntil([&] { return m->PlayerOnLevel; }, 12 * 60));
    player = solo->player();
    ASSERT_NE(player, nullptr);
  }
  std::vector<EnemyAI*> Living() {
    std::vector<EnemyAI*> out;
    for (EnemyAI* ai : solo->world->FindObjectsOfType<EnemyAI>())
      if (!ai->hp->Dead) out.push_back(ai);
    return out;
  }

  MissionPeers peers;
  MissionPeer* solo = nullptr;
  Manager* m = nullptr;
  Player* player = nullptr;
};

TEST_F(FoodCourtFight, APlayerStandingInTheOpenIsFoundEngagedAndGoesDown) {
  Play();
  ASSERT_FALSE(Living().empty());
  player->transform().SetPosition({0, 1, 2.5f});  // by the planter in the middle of the hall
  if (Rigidbody* rb = player->rb.get()) rb->SetVelocity({});
  bool engaged = false;
  ASSERT_TRUE(peers.StepUntil(
      [&] {
        for (EnemyAI* ai : Living()) engaged |= ai->LockedOnPlayer;
        return player->Downed;
      },
      90 * 60))
      << "the player still has " << player->health << " health";
  EXPECT_TRUE(engaged);
  EXPECT_EQ(player->health, 0);
}

TEST_F(FoodCourtFight, ThePlayersHitsKillHostilesAndTheProgressFollows) {
  Play();
  const std::vector<EnemyAI*> hostiles = Living();
  ASSERT_EQ(static_cast<int>(hostiles.size()), m->EnemiesKilledNeeded);
  int killed = 0;
  for (EnemyAI* ai : hostiles) {
    // Two body hits of 60, as a rifle would deal them.
    while (!ai->hp->Dead) ai->hp->GetDamage(60);
    ++killed;
    peers.Step(1);
    EXPECT_EQ(m->EnemiesKilled, killed);
    EXPECT_EQ(m->ProgressBar->text, ProgressText(killed, m->EnemiesKilledNeeded, 0, m->BagsNeeded));
    EXPECT_EQ(m->ExtractNowButton->activeSelf(), ExtractionAvailable(killed, 0, m->BagsNeeded));
  }
  EXPECT_TRUE(Living().empty());
  EXPECT_EQ(m->EnemiesSurrenderedKilled, 0);
}

}  // namespace
}  // namespace stackup::test
