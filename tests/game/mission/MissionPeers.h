#pragma once
// Mission peers for tests: each a World set up as the game sets one up (InstallGameSystems)
// with an in-memory store and the mission scene loaded, networked offline or through one
// in-process hub. Most tests stand in for the player's start (SetMap) and its body in the
// start zone; an offline peer can instead have the real local player.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "net/client/InProcessHub.h"
#include "net/client/NetworkCallbacks.h"

namespace stackup {
class GameObject;
class LevelHolder;
class Manager;
class Player;
class PlayerGFX;
class PrefStore;
namespace net {
class NetworkClient;
}
}  // namespace stackup

namespace stackup::test {

// Joins a random room once connected and creates one when none is open, as the game's
// connector does.
class RoomJoiner : public net::NetworkCallbacks {
 public:
  explicit RoomJoiner(net::NetworkClient& client) : client_(client) {}
  void OnConnectedToMaster() override;
  void OnJoinRandomFailed() override;

 private:
  net::NetworkClient& client_;
};

struct MissionPeer {
  std::unique_ptr<World> world;
  net::NetworkClient* net = nullptr;
  PrefStore* prefs = nullptr;
  std::unique_ptr<RoomJoiner> joiner;

  // The mission controller (not the menu's), or nullptr.
  Manager* manager() const;
  // The loaded map's LevelHolder, or nullptr.
  LevelHolder* holder() const;
  // The local player the mission scene made, or nullptr.
  Player* player() const;
  // A kinematic body tagged "Player" standing in the staging room's start zone.
  GameObject& StepIntoStartZone();
  // Every avatar this peer holds, and the one it owns (nullptr when none).
  std::vector<PlayerGFX*> avatars() const;
  PlayerGFX* ownAvatar() const;
  // What remains of the map's population: every hostile and bag that still exists, and
  // every trap with whether it is active, as "name@x,y,z[ off]" sorted.
  std::vector<std::string> Population() const;
};

// Who walks the staging room: the test (a stand-in body and SetMap by hand), or the real
// local player from its template, which starts itself.
enum class LocalPlayer { StandIn, Real };

class MissionPeers {
 public:
  explicit MissionPeers(std::uint64_t seed = 11, net::ServerConfig server = {}) : hub(seed, server) {}

  // A peer in offline mode, in its local room; `prefs` runs before anything reads the store.
  MissionPeer& AddOffline(const std::function<void(PrefStore&)>& prefs = {}, LocalPlayer player = LocalPlayer::StandIn);
  // A peer on the hub that connects and joins (or creates) a room; steps until it is in one.
  MissionPeer& AddOnline(const std::string& name, const std::function<void(PrefStore&)>& prefs = {},
                         LocalPlayer player = LocalPlayer::StandIn);
  // A peer on the hub left to the mission scene's own connector, which reads the stored play
  // mode, code, region and name; steps until it is in a room (or `maxFrames` pass).
  // Without `reachable` the peer has no way to the service at all.
  MissionPeer& AddByConnector(const std::function<void(PrefStore&)>& prefs, LocalPlayer player = LocalPlayer::Real,
                              int maxFrames = 900, bool reachable = true);
  // Step every World one frame, then the hub's clock.
  void Step(int frames = 1);
  void Seconds(float seconds);
  // Step until `done` holds (true) or `maxFrames` pass (false).
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 900);
  // Every peer's player starts: SetMap, then steps until each has its map's LevelHolder.
  bool ChooseMaps();

  net::InProcessHub hub;
  std::vector<std::unique_ptr<MissionPeer>> peers;
  MissionPeer& operator[](std::size_t i) { return *peers[i]; }

 private:
  MissionPeer& Make(const std::function<void(PrefStore&)>& prefs, std::unique_ptr<net::ClientTransport> transport,
                    LocalPlayer player, bool testJoins = true);
};

}  // namespace stackup::test
