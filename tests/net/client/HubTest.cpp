// The in-process hub: latency is felt, loss touches only unreliable traffic, and a run is
// the same run again for the same seed.
#include <gtest/gtest.h>

#include "net/client/NetworkTransformSync.h"
#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

// Two peers under bad conditions: one walks a synced object and fires calls; returns what
// the other saw, frame by frame.
std::vector<std::string> Trace(std::uint64_t seed) {
  NetPeers peers(seed);
  for (const char* n : {"A", "B"}) {
    Peer& p = peers.Add(n);
    p.world->templates().Register("Test/Walker", [](World& w) -> GameObject& {
      GameObject& go = w.CreateObject("Walker");
      go.AddComponent<NetworkView>();
      go.AddComponent<NetworkTransformSync>();
      go.AddComponent<Probe>();
      return go;
    });
    p.net->ConnectUsingSettings("1.1");
    peers.StepUntil([&] { return p.net->inRoom(); });
  }
  peers.hub.SetConditions({0.04, 0.06, 0.3});
  GameObject* walker = peers[0].net->Instantiate("Test/Walker", {}, {});
  const int id = walker->GetComponent<NetworkView>()->viewID();
  std::vector<std::string> seen;
  for (int f = 0; f < 120; ++f) {
    walker->transform().SetPosition({0.05f * f, 0, 0});
    if (f % 10 == 0) walker->GetComponent<NetworkView>()->RPC("MarkRPC", RpcTarget::ToOthers, {Arg(f)});
    peers.Step();
    NetworkView* copy = peers[1].View(id);
    seen.push_back(copy ? std::to_string(copy->transform().position().x) + "/" +
                              std::to_string(copy->gameObject().GetComponent<Probe>()->calls.size())
                        : "-");
  }
  return seen;
}

TEST(NetHub, TheSameSeedGivesTheSameRun) {
  const auto first = Trace(11);
  EXPECT_EQ(Trace(11), first);
  EXPECT_NE(Trace(12), first);  // loss and jitter really do depend on the seed
  // Every call arrived despite 30 % loss: reliable traffic is never lost.
  EXPECT_EQ(first.back().substr(first.back().find('/') + 1), "12");
}

TEST(NetHub, LatencyDelaysDelivery) {
  NetPeers peers;
  peers.Join("A");
  peers.Join("B");
  GameObject* obj = peers[0].net->Instantiate("Test/Probe", {}, {});
  const int id = obj->GetComponent<NetworkView>()->viewID();
  peers.Step(3);
  peers.hub.SetConditions({0.1, 0, 0});  // 100 ms each way, so 200 ms through the server
  obj->GetComponent<NetworkView>()->RPC("PingRPC", RpcTarget::ToOthers);
  int frames = 0;
  ASSERT_TRUE(peers.StepUntil([&] { return ++frames && !peers[1].ProbeOf(id)->calls.empty(); }));
  EXPECT_GE(frames, 12);  // 0.2 s at 60 frames a second
  EXPECT_LE(frames, 15);
}

// Leaving and connecting to another region at once: what was still on its way (the leave
// among it) must reach the old region's server, not the new one.
TEST(NetHub, AReconnectToAnotherRegionStillLeavesTheOldOne) {
  NetPeers peers;
  Peer& host = peers.Join("Host");
  Peer& mover = peers.Join("Mover");
  peers.hub.SetConditions({0.05, 0, 0});
  mover.net->Disconnect();
  mover.net->settings().preferredRegion = "US";
  ASSERT_TRUE(mover.net->ConnectUsingSettings("1.1"));
  ASSERT_TRUE(peers.StepUntil([&] { return mover.net->inRoom(); }));
  peers.Step(10);
  EXPECT_TRUE(host.listener->Saw("Left:2"));
  EXPECT_EQ(host.net->playerCount(), 1);
  EXPECT_EQ(peers.hub.server("EU").userCount(), 1u);
  EXPECT_EQ(peers.hub.server("US").userCount(), 1u);
}

}  // namespace
}  // namespace stackup::net::test
