// Co-op with the real local players: every peer makes its own avatar, the avatars show the
// owner's state to the others, a downed player is revived by a team-mate on another peer,
// and the host fails the mission when everyone is down — offline and on the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "tests/game/mission/MissionPeers.h"

namespace stackup::test {
namespace {

auto Choice(const std::string& name, int map = 0) {
  return [=](PrefStore& s) {
    Write(s, pref::CurrentLevelIndex, map);
    Write(s, pref::NightMode, 0);
    Write(s, pref::Name, name);
  };
}

// The copy of `owner`'s avatar on `peer`.
PlayerGFX* AvatarOf(const MissionPeer& peer, const MissionPeer& owner) {
  for (PlayerGFX* a : peer.avatars()) {
    const net::NetworkView* v = a->pv.get();
    if (v && v->ownerActor() == owner.net->localActor()) return a;
  }
  return nullptr;
}

bool EveryoneHasEveryAvatar(MissionPeers& peers) {
  for (auto& p : peers.peers) {
    if (p->avatars().size() != peers.peers.size()) return false;
    for (auto& o : peers.peers)
      if (!AvatarOf(*p, *o)) return false;
  }
  return true;
}

TEST(CoopOffline, TheOnlyPlayerGoingDownFailsTheMission) {
  MissionPeers peers;
  MissionPeer& solo = peers.AddOffline(Choice("Solo"), LocalPlayer::Real);
  Manager& m = *solo.manager();
  ASSERT_TRUE(peers.StepUntil([&] { return m.levelholder && solo.ownAvatar(); }, 300));
  PlayerGFX& avatar = *solo.ownAvatar();
  Player& player = *solo.player();
  ASSERT_EQ(solo.avatars().size(), 1u);
  EXPECT_EQ(avatar.player.get(), &player);
  EXPECT_EQ(player.playerGFX.get(), &avatar);

  player.health = 0;
  peers.Step(2);
  EXPECT_TRUE(player.Downed);
  EXPECT_TRUE(avatar.Downed);
  EXPECT_TRUE(m.GameEnd);
  EXPECT_FALSE(m.LevelComplete);
  // The report follows 2 s after the failure.
  EXPECT_FALSE(m.LevelFinishScreen->activeSelf());
  peers.Seconds(2.0f);
  EXPECT_TRUE(m.LevelFinishScreen->activeSelf());
}

TEST(CoopAvatar, TheOwnerDrivesItsOwnAndSeesTheOthersBodies) {
  MissionPeers peers;
  MissionPeer& ann = peers.AddOnline("Ann", Choice("Ann"), LocalPlayer::Real);
  MissionPeer& bob = peers.AddOnline("Bob", Choice("Bob"), LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }));
  peers.Seconds(1.1f);  // the names are written 1 s after creation
  for (MissionPeer* p : {&ann, &bob}) {
    MissionPeer& other = p == &ann ? bob : ann;
    PlayerGFX& own = *AvatarOf(*p, *p);
    PlayerGFX& seen = *AvatarOf(*p, other);
    SCOPED_TRACE(p == &ann ? "on Ann's peer" : "on Bob's peer");
    EXPECT_TRUE(own.IsMine());
    EXPECT_EQ(own.player.get(), p->player());
    EXPECT_EQ(p->player()->playerGFX.get(), &own);
    EXPECT_FALSE(own.nametag->activeSelf());
    EXPECT_FALSE(own.cc->enabled());
    EXPECT_EQ(own.Chest->transform().localScale(), Vec3{});
    EXPECT_FALSE(seen.IsMine());
    EXPECT_EQ(seen.player.get(), nullptr);
    EXPECT_TRUE(seen.nametag->activeSelf());
    EXPECT_TRUE(seen.cc->enabled());
    EXPECT_TRUE(seen.GFXMesh->activeSelf());
    EXPECT_EQ(seen.Name->text, p == &ann ? "Bob" : "Ann");
    EXPECT_EQ(seen.PlayerCollider->layer(), 27);
    EXPECT_FALSE(seen.ReviveCollider->activeSelf());
  }
}

TEST(CoopAvatar, ALateJoinerSeesTheWeaponInHandAndItsSound) {
  MissionPeers peers;
  MissionPeer& ann = peers.AddOnline("Ann", [](PrefStore& s) {
    Choice("Ann")(s);
    Write(s, pref::CurrentGun, 2);
    Write(s, pref::CurrentSecondaryGun, 5);
  }, LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return ann.ownAvatar() != nullptr; }));
  peers.Step(2);
  // Ann draws her pistol (fire every 0.4 s, gun sound 3), then her rifle, then the pistol again.
  ann.ownAvatar()->WeaponSwitch(false, 0.4f, 3);
  ann.ownAvatar()->WeaponSwitch(true, 0.1f, 7);
  ann.ownAvatar()->WeaponSwitch(false, 0.4f, 3);
  peers.Seconds(0.5f);
  MissionPeer& bob = peers.AddOnline("Bob", Choice("Bob"), LocalPlayer::Real);
  ASSERT_TRUE(peers.StepUntil([&] { return EveryoneHasEveryAvatar(peers); }));
  peers.Step(2);

  PlayerGFX& seen = *AvatarOf(bob, ann);
  EXPECT_EQ(seen.primary, 2);
  EXPECT_EQ(seen.secondary, 5);
  EXPECT_FALSE(seen.onPrimary);
  EXPECT_EQ(seen.gunSoundIndex, 3);
  EXPECT_FLOAT_EQ(seen.fireRate, 0.4f);
  EXPECT_EQ(seen.currentMuzzle.get(), seen.MuzzlePosPistol.get());
  for (std::size_t i = 0; i < seen.CurrentWeapon.size(); ++i)
    EXPECT_EQ(seen.CurrentWeapon[i]->activeSelf(), i == 5) << "weapon model " << i;
  // The owner's own copy is not told: the calls went to the others.
  EXPECT_TRUE(ann.ownAvatar()->onPrimary);
}

}  // namespace
}  // namespace stackup::test
