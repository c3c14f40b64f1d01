#pragma once
// A World set up the way a mission scene runs the local player: input from a script, an
// in-memory store, animator graphs, audio, an offline room, the mission controller, and the
// player from its template with a gun in hand. Physics is installed on request.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Vec3.h"
#include "game/player/PlayerValues.h"

namespace stackup {
class AudioSystem;
class DetectObstruction;
class GameObject;
class GunScript;
class Manager;
class PhysicsWorld;
class Player;
class PrefStore;
class RigidbodyFirstPersonController;
namespace net {
class NetworkClient;
}
}  // namespace stackup

namespace stackup::test {

// 1/64 s: exact in binary, so timers that add up frame times land on whole values.
inline constexpr float kExactFrame = 1.0f / 64.0f;

// One peer's World with the local player; several can live side by side.
class PlayerScene {
 public:
  explicit PlayerScene(std::uint64_t seed = 42) : world(seed) {}
  PlayerScene(const PlayerScene&) = delete;
  PlayerScene& operator=(const PlayerScene&) = delete;

  World world;
  ScriptedInputSource* keys = nullptr;
  PrefStore* prefs = nullptr;
  AudioSystem* audio = nullptr;
  PhysicsWorld* physics = nullptr;
  net::NetworkClient* net = nullptr;
  Manager* manager = nullptr;
  Player* player = nullptr;
  RigidbodyFirstPersonController* controller = nullptr;
  GameObject* gun = nullptr;
  GunScript* gunScript = nullptr;
  PlayerValues values;

  // Systems, layers, graphs and templates; `withPhysics` installs the physics world.
  void Build(bool withPhysics);

  // The local player at `position`, started (one frame stepped) with the gun drawn and the
  // lock released, as after the mission start.
  Player& SpawnPlayer(const Vec3& position = {0, 1, 0});
  // A static box of the map, tagged and layered like map geometry.
  GameObject& Box(const Vec3& centre, const Vec3& size, std::string_view tag = "Wall",
                  std::string_view layer = "Floor");
  // Something standing in for ground under the feet (probes only look at what enters them).
  GameObject& GroundMarker();
  DetectObstruction& Ground();

  void Frames(int n, float dt = 1.0f / 60.0f);
  void Seconds(float s, float dt = 1.0f / 60.0f);
  // How many "DownedRPC" calls the player's network view delivered to its object.
  int DownedCalls() const;

 private:
  GameObject* groundMarker_ = nullptr;
};

class PlayerTest : public ::testing::Test, public PlayerScene {
 protected:
  void SetUp() override { Build(false); }
};

}  // namespace stackup::test
