#pragma once
// A small arena for hostile tests: one World with physics, navigation on a 60 m floor, the
// animator graphs, an in-memory store and a mission controller whose mission has started.
// Hostiles come from the real templates and the shipped hostile table; targets are standing
// bodies (layer "PlayerBody", tag "Player") as a player's avatar collider is.
#include <functional>
#include <memory>

#include "engine/core/World.h"
#include "engine/math/Vec3.h"
#include "game/ai/HostileKinds.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
class EnemyAI;
class GameObject;
class Manager;
class PrefStore;
}  // namespace stackup

namespace stackup::test {

enum Kind : int { kShotgun = 0, kSMG = 1, kMelee = 2, kShielder = 3 };

class HostileArena : public ::testing::Test {
 protected:
  HostileArena();
  ~HostileArena() override;

  // A hostile of `kind` standing at `feet` facing `yaw`; `configure` runs before it wakes.
  EnemyAI& Spawn(int kind, const Vec3& feet, float yaw = 0.0f, void (*configure)(EnemyAI&) = nullptr);
  // A standing body centred at `centre` (1.8 m capsule), tagged "Player" on layer 27.
  GameObject& Target(const Vec3& centre);
  // A wall box (layer "Wall", tag "Wall").
  GameObject& Wall(const Vec3& centre, const Vec3& size);
  void Frames(int n) { StepFrames(world, n); }
  void Seconds(float s) { StepSeconds(world, s); }
  void Night();
  // Step until `done` holds (true) or `maxFrames` pass (false).
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  World world{7};
  Manager* manager = nullptr;
  PrefStore* prefs = nullptr;
  std::shared_ptr<HostileKindTable> kinds;
};

}  // namespace stackup::test
