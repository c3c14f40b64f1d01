#pragma once
// Several peers (one World each) on the in-process hub, a probe component with remote
// methods that records what reached it, and listeners that record the callbacks.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "net/client/InProcessHub.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup::net::test {

// Records every call that reaches it, as "Name" or "Name:arg,arg".
class Probe : public Behaviour<Probe> {
 public:
  std::vector<std::string> calls;

  void Ping() { calls.push_back("PingRPC"); }
  void Hit(int amount, std::string from) { calls.push_back("HitRPC:" + std::to_string(amount) + "," + from); }
  void Everything(int i, float f, bool b, std::uint8_t by, std::string s, Vec3 v, Quat q);
  void Mark(int n) { calls.push_back("MarkRPC:" + std::to_string(n)); }
  void LocalOnly() { calls.push_back("LocalOnly"); }

  const MethodTable& Methods() const override;
};

// Records callbacks as text and, like the game's connector, joins at random on connection
// and creates a room when no room is found.
class Listener : public NetworkCallbacks {
 public:
  explicit Listener(NetworkClient& client) : client_(client) {}
  std::vector<std::string> events;
  bool autoJoin = true;

  void OnConnectedToMaster() override;
  void OnJoinRandomFailed() override;
  void OnMaxUsersReached() override { events.push_back("MaxUsers"); }
  void OnConnectionFailed(DisconnectCause cause) override;
  void OnJoinedRoom() override { events.push_back("Joined"); }
  void OnPlayerEntered(const NetPlayer& p) override { events.push_back("Entered:" + std::to_string(p.actorNumber)); }
  void OnPlayerLeft(const NetPlayer& p) override { events.push_back("Left:" + std::to_string(p.actorNumber)); }
  void OnHostSwitched(const NetPlayer& p) override { events.push_back("Host:" + std::to_string(p.actorNumber)); }
  void OnDisconnected(DisconnectCause cause) override;
  void OnRoomPropertyChanged(const std::string& key, int value) override {
    events.push_back("Prop:" + key + "=" + std::to_string(value));
  }
  bool Saw(const std::string& e) const;

 private:
  NetworkClient& client_;
};

struct Peer {
  std::unique_ptr<World> world;
  NetworkClient* net = nullptr;
  std::unique_ptr<Listener> listener;

  // The probe on the object of view `viewId`, or nullptr.
  Probe* ProbeOf(int viewId) const;
  NetworkView* View(int viewId) const { return net->FindView(viewId); }
  std::size_t LogCount(std::string_view needle) const { return world->log().Count(needle); }
};

// Registers the test templates and scenes in `world`: "Test/Probe" (a view and a probe),
// "Test/Pair" (a root and a child, each with a view and probe), and the scenes "Staging"
// and "Map" with three scene views each.
void RegisterTestContent(World& world);

class NetPeers {
 public:
  explicit NetPeers(std::uint64_t seed = 7, ServerConfig config = {}) : hub(seed, std::move(config)) {}

  InProcessHub hub;
  std::vector<std::unique_ptr<Peer>> peers;

  // A new peer on the hub, not yet connected.
  Peer& Add(const std::string& name, const std::string& appId = "app-test", const std::string& version = "1.1");
  // A new peer that connects and joins (or creates) a room; steps until it is in one.
  Peer& Join(const std::string& name, const std::string& appId = "app-test", const std::string& version = "1.1");
  // Step every World one frame (in the order they were added), then the hub's clock.
  void Step(int frames = 1);
  // Step until `done` holds (true) or `maxFrames` pass (false).
  template <class F>
  bool StepUntil(F&& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  Peer& operator[](std::size_t i) { return *peers[i]; }
};

}  // namespace stackup::net::test
