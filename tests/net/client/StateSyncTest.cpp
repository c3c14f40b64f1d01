// Observed transforms: the owner's pose reaches the other peers at the send rate, over an
// unreliable channel, and is glided to rather than jumped to.
#include <gtest/gtest.h>

#include "net/client/NetworkTransformSync.h"
#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

class NetSyncedPair : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"Owner", "Watcher"}) {
      Peer& p = peers.Add(n);
      if (uptime > 0) {
        // The peer has been running for a while: one long frame brings its clock there.
        const float longest = p.world->time().maximumDeltaTime();
        p.world->time().SetMaximumDeltaTime(uptime);
        p.world->Step(uptime);
        p.world->time().SetMaximumDeltaTime(longest);
      }
      p.world->templates().Register("Test/Synced", [](World& w) -> GameObject& {
        GameObject& go = w.CreateObject("Synced");
        go.AddComponent<NetworkView>();
        go.AddComponent<NetworkTransformSync>();
        return go;
      });
      p.net->ConnectUsingSettings("1.1");
      ASSERT_TRUE(peers.StepUntil([&] { return p.net->inRoom(); }));
    }
    owned = peers[0].net->Instantiate("Test/Synced", {0, 0, 0}, {});
    id = owned->GetComponent<NetworkView>()->viewID();
    ASSERT_TRUE(peers.StepUntil([&] { return peers[1].View(id) != nullptr; }));
    copy = &peers[1].View(id)->gameObject();
  }
  float uptime = 0;  // seconds each peer has run before the test
  NetPeers peers;
  GameObject* owned = nullptr;
  GameObject* copy = nullptr;
  int id = 0;
};

TEST_F(NetSyncedPair, ReceiversFollowTheOwnerSmoothly) {
  // The owner walks along x at 3 m/s; the copy follows without jumping a whole snapshot.
  float largestStep = 0;
  for (int f = 0; f < 120; ++f) {
    owned->transform().SetPosition({3.0f * f / 60.0f, 0, 0});
    const float before = copy->transform().position().x;
    peers.Step();
    largestStep = std::max(largestStep, copy->transform().position().x - before);
  }
  EXPECT_NEAR(copy->transform().position().x, owned->transform().position().x, 0.3f);
  EXPECT_LT(largestStep, 0.1f);  // a 20 Hz snapshot is 0.15 m apart; the glide splits it
  // The owner's own copy is never moved by snapshots.
  EXPECT_NEAR(owned->transform().position().x, 3.0f * 119 / 60.0f, 1e-4);
}

TEST_F(NetSyncedPair, LostAndLateSnapshotsOnlyDelayTheCopy) {
  peers.hub.SetConditions({0.05, 0.04, 0.5});
  owned->transform().SetPositionAndRotation({2, 1, -4}, Quat::Euler(0, 45, 0));
  peers.Step(60);
  EXPECT_NEAR((copy->transform().position() - Vec3{2, 1, -4}).Magnitude(), 0, 1e-3);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 45, 0.1);
}

TEST_F(NetSyncedPair, LongJumpsSnap) {
  owned->transform().SetPosition({40, 0, 0});
  peers.StepUntil([&] { return copy->transform().position().x != 0; });
  EXPECT_FLOAT_EQ(copy->transform().position().x, 40);
}

// After a week of uptime a float clock moves in steps of 62.5 ms, longer than the 50 ms
// between snapshots: sends would bunch and the glide would be timed from those steps.
class NetSyncedPairAfterAWeek : public NetSyncedPair {
 protected:
  NetSyncedPairAfterAWeek() { uptime = 7 * 24 * 3600.0f; }
};

TEST_F(NetSyncedPairAfterAWeek, SnapshotsKeepTheirRateAndTheGlideItsLength) {
  ASSERT_GT(peers[0].world->time().unscaledTimeAsDouble(), 604800.0);
  NetworkView& view = *owned->GetComponent<NetworkView>();
  const int rate = peers[0].net->sendRate();
  const std::uint16_t before = view.NextSendSequence();
  float largestStep = 0;
  for (int f = 0; f < 180; ++f) {
    owned->transform().SetPosition({3.0f * f / 60.0f, 0, 0});
    const float x = copy->transform().position().x;
    peers.Step();
    largestStep = std::max(largestStep, copy->transform().position().x - x);
  }
  const int sent = view.NextSendSequence() - before - 1;
  EXPECT_NEAR(sent, 3 * rate, 1);  // 180 frames hold 60 or 61 sends, by where the first falls
  // Each 0.15 m snapshot is split over the frames between arrivals, as on a fresh peer.
  EXPECT_LT(largestStep, 0.1f);
}

TEST(NetSequence, OnlyNewerSnapshotsAreAccepted) {
  NetworkView v;
  EXPECT_TRUE(v.AcceptSequence(10));
  EXPECT_FALSE(v.AcceptSequence(10));
  EXPECT_FALSE(v.AcceptSequence(9));
  EXPECT_TRUE(v.AcceptSequence(11));
  EXPECT_TRUE(v.AcceptSequence(30000));
  EXPECT_TRUE(v.AcceptSequence(60000));
  EXPECT_TRUE(v.AcceptSequence(65530));
  EXPECT_TRUE(v.AcceptSequence(3));       // wrapped round
  EXPECT_FALSE(v.AcceptSequence(65531));  // from before the wrap
}

}  // namespace
}  // namespace stackup::net::test
