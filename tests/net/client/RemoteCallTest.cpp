// Remote calls between peers on the hub: every target, buffering for late joiners, the
// server's order for via-server calls, and the calls that must be dropped.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {
namespace {

// Fires remote calls through network views and reads what ran on each peer from its Probe, whose
// list holds entries such as "MarkRPC:7" in the order they ran. Most tests share a fixture with
// three peers in one room and one object that all of them have. Calls to other peers travel only
// while the peers are stepped, so a test fires, steps enough frames for delivery and then
// compares. Count returns -1 for a missing probe, so a lost object cannot pass for zero calls.
int Count(const Probe* p, const std::string& call) {
  return p ? static_cast<int>(std::count(p->calls.begin(), p->calls.end(), call)) : -1;
}

// Three peers in one room; peer 0 is the host and owns one probe object.
class NetThreeInRoom : public ::testing::Test {
 protected:
  // Join order fixes the actor numbers: peers 0, 1 and 2 become actors 1, 2 and 3. The wait at the
  // end matters because the creation has to reach the other two before a test may use their
  // copies. A failed assertion here keeps the test body from running.
  void SetUp() override {
    for (const char* name : {"Ann", "Bob", "Cy"}) peers.Join(name);
    GameObject* obj = peers[0].net->Instantiate("Test/Probe", {1, 2, 3}, {});
    ASSERT_NE(obj, nullptr);
    viewId = obj->GetComponent<NetworkView>()->viewID();
    ASSERT_TRUE(peers.StepUntil([&] { return peers[1].View(viewId) && peers[2].View(viewId); }));
  }
  NetPeers peers;
  int viewId = 0;
};

struct TargetCase {
  const char* name;
  int sender;
  RpcTarget target;
  // An actor number, one higher than the peer index, so 3 means peers[2]. It is read only for
  // ToPlayer; the other cases leave it at 0.
  int targetActor;
  int atOnceOnSender;      // runs inside the sender's call
  std::array<int, 3> end;  // calls seen by peers 0, 1, 2 once everything is delivered
};

TEST_F(NetThreeInRoom, EveryTargetReachesExactlyItsPeers) {
  // Two columns tell the targets apart. ToAll and ToAllBufferedViaServer both end at {1, 1, 1},
  // but the first runs on the sender at once and the second only after coming back from the
  // server. ToHost runs at once only when the sender is the host, and ToPlayer does so when the
  // sender names itself.
  const TargetCase cases[] = {
      {"ToAll", 1, RpcTarget::ToAll, 0, 1, {1, 1, 1}},
      {"ToOthers", 1, RpcTarget::ToOthers, 0, 0, {1, 0, 1}},
      {"ToHost from a client", 1, RpcTarget::ToHost, 0, 0, {1, 0, 0}},
      {"ToHost from the host", 0, RpcTarget::ToHost, 0, 1, {1, 0, 0}},
      {"ToAllBuffered", 1, RpcTarget::ToAllBuffered, 0, 1, {1, 1, 1}},
      {"ToOthersBuffered", 1, RpcTarget::ToOthersBuffered, 0, 0, {1, 0, 1}},
      {"ToAllBufferedViaServer", 1, RpcTarget::ToAllBufferedViaServer, 0, 0, {1, 1, 1}},
      {"one named player", 1, RpcTarget::ToPlayer, 3, 0, {0, 0, 1}},
      {"the sender by name", 1, RpcTarget::ToPlayer, 2, 1, {0, 1, 0}},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one room and one object, so the records are emptied to count only the
    // current call. Buffered calls from earlier cases do not return, as nobody joins later.
    for (auto& p : peers.peers) p->ProbeOf(viewId)->calls.clear();
    NetworkView& view = *peers[c.sender].View(viewId);
    if (c.target == RpcTarget::ToPlayer) view.RPC("PingRPC", c.targetActor);
    else view.RPC("PingRPC", c.target);
    // Checked before any step, so only a call that ran inside RPC itself can be counted here.
    EXPECT_EQ(Count(peers[c.sender].ProbeOf(viewId), "PingRPC"), c.atOnceOnSender);
    peers.Step(5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Count(peers[i].ProbeOf(viewId), "PingRPC"), c.end[i]) << "peer " << i;
  }
}

TEST_F(NetThreeInRoom, TypedArgumentsArriveIntact) {
  NetworkView& view = *peers[0].View(viewId);
  // The values are picked to show damage in transit: 200 would turn into -56 if read as a signed
  // byte, the string holds a character outside ASCII, and the vector's components all differ.
  view.RPC("EverythingRPC", RpcTarget::ToOthers,
           {Arg(-7), Arg(2.5f), Arg(true), Arg(std::uint8_t{200}), Arg(std::string("héllo")), Arg(Vec3{1, -2, 3}),
            Arg(Quat{0, 0, 0, 1})});
  peers.Step(3);
  ASSERT_EQ(peers[2].ProbeOf(viewId)->calls.size(), 1u);
  EXPECT_EQ(peers[2].ProbeOf(viewId)->calls[0],
            "EverythingRPC:-7,2.500000,true,200,héllo,1.000000/-2.000000/3.000000,1.000000");
}

TEST_F(NetThreeInRoom, ViaServerCallsComeBackInOneOrderForEveryone) {
  peers.hub.SetConditions({0.03, 0.05, 0});
  // Two peers fire at the same moment; each would see its own calls first if they ran locally.
  for (int i = 0; i < 5; ++i) {
    peers[0].View(viewId)->RPC("MarkRPC", RpcTarget::ToAllBufferedViaServer, {Arg(100 + i)});
    peers[1].View(viewId)->RPC("MarkRPC", RpcTarget::ToAllBufferedViaServer, {Arg(200 + i)});
  }
  // Thirty steps are half a second at 60 frames a second, ample for the trip to the server and
  // back.
  peers.Step(30);
  const auto& first = peers[0].ProbeOf(viewId)->calls;
  ASSERT_EQ(first.size(), 10u);
  // How the two senders' calls interleave is left open; what counts is that every peer has the
  // same list as peer 0.
  for (int p = 1; p < 3; ++p) EXPECT_EQ(peers[p].ProbeOf(viewId)->calls, first) << "peer " << p;
  // Each sender's own calls keep their order inside the common one.
  std::vector<std::string> fromAnn;
  // "MarkRPC:" takes up indexes 0 to 7, so index 8 is the first digit of the argument: '1' for 100
  // to 104 from peer 0, '2' for 200 to 204 from peer 1.
  std::copy_if(first.begin(), first.end(), std::back_inserter(fromAnn), [](const std::string& s) { return s[8] == '1'; });
  EXPECT_EQ(fromAnn, (std::vector<std::string>{"MarkRPC:100", "MarkRPC:101", "MarkRPC:102", "MarkRPC:103",
                                               "MarkRPC:104"}));
}

TEST_F(NetThreeInRoom, PerSenderOrderHoldsUnderJitter) {
  // The jitter is five times the base latency, so packets sent later could overtake earlier ones
  // if nothing restored their order. Despite the loss setting all 20 calls must arrive, because
  // remote calls are reliable traffic.
  peers.hub.SetConditions({0.02, 0.1, 0.3});
  for (int i = 0; i < 20; ++i) peers[1].View(viewId)->RPC("MarkRPC", RpcTarget::ToOthers, {Arg(i)});
  peers.Step(30);
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back("MarkRPC:" + std::to_string(i));
  EXPECT_EQ(peers[0].ProbeOf(viewId)->calls, expected);
  EXPECT_EQ(peers[2].ProbeOf(viewId)->calls, expected);
}

TEST(NetBuffering, LateJoinerGetsCreationsAndBufferedCallsInOrder) {
  NetPeers peers;
  Peer& host = peers.Join("Ann");
  GameObject* obj = host.net->Instantiate("Test/Probe", {}, {});
  NetworkView& view = *obj->GetComponent<NetworkView>();
  view.RPC("HitRPC", RpcTarget::ToAllBuffered, {Arg(5), Arg(std::string("a"))});
  view.RPC("MarkRPC", RpcTarget::ToOthersBuffered, {Arg(1)});
  view.RPC("MarkRPC", RpcTarget::ToAll, {Arg(2)});  // not buffered: a late joiner never sees it
  view.RPC("MarkRPC", RpcTarget::ToAllBufferedViaServer, {Arg(3)});
  // A second object that is created and destroyed: its history goes with it.
  GameObject* gone = host.net->Instantiate("Test/Probe", {}, {});
  // If this call outlived its object in the buffer, the late joiner would log an unknown view,
  // which the last check of this test would catch.
  gone->GetComponent<NetworkView>()->RPC("MarkRPC", RpcTarget::ToAllBuffered, {Arg(9)});
  host.net->Destroy(*gone);
  peers.Step(5);

  Peer& late = peers.Join("Bob");
  peers.Step(5);
  ASSERT_NE(late.ProbeOf(view.viewID()), nullptr);
  // All three buffered targets are replayed in the order they were fired, whether or not they also
  // ran on the sender. Only 2 is absent, as plain ToAll keeps nothing for later.
  EXPECT_EQ(late.ProbeOf(view.viewID())->calls,
            (std::vector<std::string>{"HitRPC:5,a", "MarkRPC:1", "MarkRPC:3"}));
  EXPECT_EQ(late.world->FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(late.LogCount("unknown view"), 0u);
}

TEST(NetBuffering, BufferedCallsOnSceneViewsReachLateJoiners) {
  NetPeers peers;
  Peer& host = peers.Add("Ann");
  host.world->scenes().LoadScene("Staging");
  host.net->ConnectUsingSettings("1.1");
  ASSERT_TRUE(peers.StepUntil([&] { return host.net->inRoom(); }));
  host.View(2)->RPC("MarkRPC", RpcTarget::ToAllBuffered, {Arg(42)});
  peers.Step(3);

  Peer& late = peers.Add("Bob");
  // A scene object is not created over the network; each peer gets its own copy by loading the
  // scene. Loading before connecting means view 2 already exists when the buffered call is
  // replayed.
  late.world->scenes().LoadScene("Staging");
  late.net->ConnectUsingSettings("1.1");
  ASSERT_TRUE(peers.StepUntil([&] { return late.net->inRoom() && !late.ProbeOf(2)->calls.empty(); }));
  EXPECT_EQ(late.ProbeOf(2)->calls, (std::vector<std::string>{"MarkRPC:42"}));
  EXPECT_EQ(late.ProbeOf(2)->gameObject().name(), "StagingThing1");
}

struct DropCase {
  const char* name;
  const char* method;
  std::vector<Arg> args;
  const char* logged;
};

TEST_F(NetThreeInRoom, CallsThatDoNotMatchAreDroppedWithOneLogLine) {
  // LocalOnly gets the same answer as a name that does not exist, so a caller cannot tell them
  // apart. HitRPC takes an integer and a string, and 5.0f is refused rather than converted to 5.
  const DropCase cases[] = {
      {"unknown name", "NoSuchRPC", {}, "names no remote method"},
      {"a named method that is not a remote call", "LocalOnly", {}, "names no remote method"},
      {"too few arguments", "HitRPC", {Arg(5)}, "do not match"},
      {"wrong argument type", "HitRPC", {Arg(5.0f), Arg(std::string("x"))}, "do not match"},
      {"too many arguments", "PingRPC", {Arg(1)}, "do not match"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases share a log text, so the count is compared with its value just before the
    // call. The three "do not match" cases take it from 0 to 1, 2 and 3.
    const std::size_t before = peers[2].LogCount(c.logged);
    peers[0].View(viewId)->RPC(c.method, RpcTarget::ToOthers, c.args);
    peers.Step(3);
    EXPECT_EQ(peers[2].LogCount(c.logged), before + 1);
    EXPECT_TRUE(peers[2].ProbeOf(viewId)->calls.empty());
  }
  // The view still works afterwards.
  peers[0].View(viewId)->RPC("PingRPC", RpcTarget::ToOthers);
  peers.Step(3);
  // The list holds this one call alone, so none of the dropped calls was kept and run late.
  EXPECT_EQ(peers[2].ProbeOf(viewId)->calls, (std::vector<std::string>{"PingRPC"}));
}

TEST_F(NetThreeInRoom, CallForAViewThePeerDoesNotHaveIsDroppedWithOneLogLine) {
  // Peer 2 lost its copy locally (not through the network), so the view is unknown there.
  peers[2].world->Destroy(peers[2].View(viewId)->gameObject());
  // Lets the local destroy take effect before the call is sent.
  peers.Step(1);
  peers[0].View(viewId)->RPC("PingRPC", RpcTarget::ToAll);
  peers.Step(3);
  EXPECT_EQ(peers[2].LogCount("unknown view " + std::to_string(viewId)), 1u);
  // The drop concerns peer 2 alone; peer 1 still runs the same call.
  EXPECT_EQ(Count(peers[1].ProbeOf(viewId), "PingRPC"), 1);
}

}  // namespace
}  // namespace stackup::net::test
