/*
 * Builds one or more complete game worlds inside a single test process and steps them together so
 * that they can play one mission. A peer goes through Make, which installs the game systems, lets
 * the test write its stored keys and only then loads the mission scene; the Add functions differ
 * in the transport they pass and in who joins the room. After that, time moves only through Step,
 * which the waiting helpers call. Peers stay in the order they were added, and online peers meet
 * because they share one hub.
 */
#include "tests/game/mission/MissionPeers.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "game/ai/EnemyAI.h"
#include "game/setup/GameWorld.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/MapScenes.h"
#include "game/mission/NetViewDestroy.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "net/client/NetworkView.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkClient.h"
#include "tests/support/WorldFixture.h"

namespace stackup::test {

void RoomJoiner::OnConnectedToMaster() { client_.JoinRandomRoom(); }
void RoomJoiner::OnJoinRandomFailed() { client_.CreateRoom(4); }

Manager* MissionPeer::manager() const {
  for (Manager* m : world->FindObjectsOfType<Manager>(true))
    if (!m->Menu) return m;
  return nullptr;
}

LevelHolder* MissionPeer::holder() const { return world->FindObjectOfType<LevelHolder>(true); }

Player* MissionPeer::player() const { return world->FindObjectOfType<Player>(true); }

std::vector<PlayerGFX*> MissionPeer::avatars() const { return world->FindObjectsOfType<PlayerGFX>(true); }

PlayerGFX* MissionPeer::ownAvatar() const {
  for (PlayerGFX* a : avatars())
    if (a->IsMine()) return a;
  return nullptr;
}

// Needs a mission controller to exist already, since the position comes from its zone. The body is
// put into this peer's world alone; other peers learn of the start through the network.
GameObject& MissionPeer::StepIntoStartZone() {
  GameObject& body = world->CreateObject("PlayerBody");
  body.SetTag("Player");
  body.transform().SetPosition(manager()->detectPlayerStartRoom->transform().position());
  body.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 1.0f);
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  return body;
}

std::vector<std::string> MissionPeer::Population() const {
  std::vector<std::string> out;
  for (NetViewDestroy* d : world->FindObjectsOfType<NetViewDestroy>(true)) {
    const GameObject& o = d->gameObject();
    // An object marked for destruction can still be found for a while, and counting it would make
    // the result depend on the frame in which a peer is asked.
    if (o.destroyRequested()) continue;
    const Vec3 p = o.transform().position();
    char line[160];
    // Hostiles walk once the mission runs (and the others' copies trail the host's), so they
    // are named by their scene view, the same on every peer; still objects by where they are.
    if (const net::NetworkView* v = o.GetComponent<net::NetworkView>(); v && o.GetComponent<EnemyAI>())
      std::snprintf(line, sizeof line, "%s#%d%s", o.name().c_str(), v->viewID(), o.activeSelf() ? "" : " off");
    else
      std::snprintf(line, sizeof line, "%s@%.2f,%.2f,%.2f%s", o.name().c_str(), p.x, p.y, p.z,
                    o.activeSelf() ? "" : " off");
    out.emplace_back(line);
  }
  // Two worlds need not find their objects in the same order; sorting makes the lists comparable
  // with ==.
  std::sort(out.begin(), out.end());
  return out;
}

MissionPeer& MissionPeers::Make(const std::function<void(PrefStore&)>& prefs,
                                std::unique_ptr<net::ClientTransport> transport, LocalPlayer player,
                                bool testJoins) {
  auto peer = std::make_unique<MissionPeer>();
  peer->world = std::make_unique<World>(200 + peers.size());
  World& w = *peer->world;
  GameWorldOptions options;
  options.prefs.inMemory = true;
  options.network.appId = "mission-test";
  options.network.preferredRegion = "EU";
  options.network.gameVersion = "1.1";
  options.localPlayer = player == LocalPlayer::Real;
  const LoadStatus installed = InstallGameSystems(w, options, std::move(transport));
  EXPECT_TRUE(installed) << installed.message;
  peer->prefs = w.Get<PrefStore>();
  // Has to sit between the installation, which provides the store, and the scene load, whose
  // objects read the keys.
  if (prefs) prefs(*peer->prefs);
  peer->net = w.Get<net::NetworkClient>();
  if (testJoins) {
    peer->joiner = std::make_unique<RoomJoiner>(*peer->net);
    // Registered before the Add functions connect, so the joiner cannot miss the connection
    // callback. The peer owns the joiner; the client is only given a reference.
    peer->net->AddCallbacks(*peer->joiner);
  }
  w.scenes().LoadScene(kMissionSceneIndex);
  // The vector holds pointers, so a reference returned here stays valid when later peers make it
  // grow.
  peers.push_back(std::move(peer));
  return *peers.back();
}

MissionPeer& MissionPeers::AddOffline(const std::function<void(PrefStore&)>& prefs, LocalPlayer player) {
  MissionPeer& p = Make(prefs, nullptr, player);
  p.net->SetOfflineMode(true);
  // A fatal assertion cannot be used in a function that returns a value, so a peer without a room
  // is reported but still returned.
  EXPECT_TRUE(StepUntil([&] { return p.net->inRoom(); })) << "offline peer has no room";
  return p;
}

MissionPeer& MissionPeers::AddOnline(const std::string& name, const std::function<void(PrefStore&)>& prefs,
                                     LocalPlayer player) {
  MissionPeer& p = Make(prefs, hub.CreateTransport(), player);
  p.net->SetPlayerName(name);
  p.net->ConnectUsingSettings("1.1");
  EXPECT_TRUE(StepUntil([&] { return p.net->inRoom(); })) << name << " did not get into a room";
  return p;
}

// Passing false leaves out the RoomJoiner, so it cannot race the scene's own connector. The result
// of the wait is dropped on purpose: a test may expect the connection to fail.
MissionPeer& MissionPeers::AddByConnector(const std::function<void(PrefStore&)>& prefs, LocalPlayer player,
                                          int maxFrames, bool reachable) {
  MissionPeer& p = Make(prefs, reachable ? hub.CreateTransport() : nullptr, player, false);
  StepUntil([&] { return p.net->inRoom(); }, maxFrames);
  return p;
}

void MissionPeers::Step(int frames) {
  for (int f = 0; f < frames; ++f) {
    // Each world finishes its frame before the hub's clock moves, so peers see the same hub time
    // within a frame whatever their order.
    for (auto& p : peers) p->world->Step(kFrame);
    hub.Advance(kFrame);
  }
}

// The added half rounds to the nearest frame, so a quotient just under a whole number does not
// lose one.
void MissionPeers::Seconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

// The condition is tested before each step and once more after the last, so one that already holds
// costs no frame.
bool MissionPeers::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

bool MissionPeers::ChooseMaps() {
  for (auto& p : peers) p->manager()->SetMap();
  return StepUntil([&] {
    return std::all_of(peers.begin(), peers.end(), [](const auto& p) { return p->manager()->levelholder; });
  });
}

}  // namespace stackup::test
