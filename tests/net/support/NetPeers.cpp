/*
 * Runs several networked game instances in one process and records as text what reaches each of
 * them. Add builds a peer from its own World, a NetworkClient on a transport of the shared hub and
 * a Listener; Join also connects it and steps until it is in a room. The Listener's callbacks
 * carry the way in: connecting leads to a random join, and a failed join to a new room. Content is
 * registered in each World before its client exists, under the same names and scene numbers, so
 * peers can refer to it alike.
 */
#include "tests/net/support/NetPeers.h"

#include <algorithm>

#include "tests/support/WorldFixture.h"

namespace stackup::net::test {

// std::to_string fixes the text tests compare with: a float of 1.5 is recorded as "1.500000" and a
// byte as its number, not a character. Of the quaternion only w is kept.
void Probe::Everything(int i, float f, bool b, std::uint8_t by, std::string s, Vec3 v, Quat q) {
  calls.push_back("EverythingRPC:" + std::to_string(i) + "," + std::to_string(f) + "," + (b ? "true" : "false") +
                  "," + std::to_string(by) + "," + s + "," + std::to_string(v.x) + "/" + std::to_string(v.y) + "/" +
                  std::to_string(v.z) + "," + std::to_string(q.w));
}

// The table is built on the first call and shared by all probes. The names given here, not the C++
// method names, are what a call must use; LocalOnly is entered through Method instead of Remote.
const MethodTable& Probe::Methods() const {
  static const MethodTable table{
      Remote<&Probe::Ping>("PingRPC"),
      Remote<&Probe::Hit>("HitRPC"),
      Remote<&Probe::Everything>("EverythingRPC"),
      Remote<&Probe::Mark>("MarkRPC"),
      Method<&Probe::LocalOnly>("LocalOnly"),
  };
  return table;
}

// The event is recorded before the request, so it stays ahead of whatever the join records. With
// autoJoin off, the test makes the next move itself.
void Listener::OnConnectedToMaster() {
  events.push_back("Connected");
  if (autoJoin) client_.JoinRandomRoom();
}

void Listener::OnJoinRandomFailed() {
  events.push_back("NoRoom");
  if (autoJoin) client_.CreateRoom(4);
}

void Listener::OnConnectionFailed(DisconnectCause cause) {
  events.push_back(std::string("Failed:") + DisconnectCauseName(cause));
}

void Listener::OnDisconnected(DisconnectCause cause) {
  events.push_back(std::string("Disconnected:") + DisconnectCauseName(cause));
}

// Compares whole entries, so "Left:1" is not found in "Left:12".
bool Listener::Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

Probe* Peer::ProbeOf(int viewId) const {
  NetworkView* v = net->FindView(viewId);
  return v ? v->gameObject().GetComponent<Probe>() : nullptr;
}

namespace {

GameObject& MakeProbe(World& w, const std::string& name, Transform* parent = nullptr) {
  GameObject& go = w.CreateObject(name, parent);
  go.AddComponent<NetworkView>();
  go.AddComponent<Probe>();
  return go;
}

void BuildSceneWithViews(World& w, const std::string& prefix) {
  std::vector<NetworkView*> views;
  for (int i = 0; i < 3; ++i) views.push_back(MakeProbe(w, prefix + std::to_string(i)).GetComponent<NetworkView>());
  // One call numbers all three views, passed in creation order, so it has to come after the loop.
  AssignSceneViewIds(w, views);
}

}  // namespace

void RegisterTestContent(World& world) {
  world.templates().Register("Test/Probe", [](World& w) -> GameObject& { return MakeProbe(w, "Probe"); });
  world.templates().Register("Test/Pair", [](World& w) -> GameObject& {
    GameObject& root = MakeProbe(w, "PairRoot");
    MakeProbe(w, "PairChild", &root.transform());
    return root;
  });
  world.templates().Register("Test/Plain", [](World& w) -> GameObject& { return w.CreateObject("Plain"); });
  world.scenes().Register(1, "Staging", [](World& w) { BuildSceneWithViews(w, "StagingThing"); });
  world.scenes().Register(2, "Map", [](World& w) { BuildSceneWithViews(w, "MapThing"); });
}

Peer& NetPeers::Add(const std::string& name, const std::string& appId, const std::string& version) {
  auto peer = std::make_unique<Peer>();
  // The new peer is not in the list yet, so the first World is seeded with 100 and the second with
  // 101: different from each other, the same in every run.
  peer->world = std::make_unique<World>(100 + peers.size());
  RegisterTestContent(*peer->world);
  // The World takes ownership of the client; peer->net only borrows it and must not outlive the
  // World.
  peer->net = &peer->world->Install(std::make_unique<NetworkClient>(*peer->world, hub.CreateTransport()));
  peer->net->settings().appId = appId;
  peer->net->settings().preferredRegion = "EU";
  peer->net->settings().gameVersion = version;
  peer->net->SetPlayerName(name);
  peer->listener = std::make_unique<Listener>(*peer->net);
  peer->net->AddCallbacks(*peer->listener);
  peers.push_back(std::move(peer));
  // The list holds pointers, so this reference stays valid when later peers make the vector grow.
  return *peers.back();
}

Peer& NetPeers::Join(const std::string& name, const std::string& appId, const std::string& version) {
  Peer& p = Add(name, appId, version);
  p.net->ConnectUsingSettings(version);
  // Steps every peer, not just the new one, for at most 600 frames (10 s). A timeout fails the
  // test but still returns the peer.
  StepUntil([&] { return p.net->inRoom(); });
  EXPECT_TRUE(p.net->inRoom()) << name << " did not get into a room";
  return p;
}

void NetPeers::Step(int frames) {
  for (int f = 0; f < frames; ++f) {
    for (auto& p : peers) p->world->Step(stackup::test::kFrame);
    // The hub's clock moves once per frame, after all Worlds, so every peer runs a given frame at
    // the same hub time.
    hub.Advance(stackup::test::kFrame);
  }
}

}  // namespace stackup::net::test
