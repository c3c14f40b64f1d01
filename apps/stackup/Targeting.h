#pragma once
// Choosing what to shoot, as a player sees the screen: a hostile (an object tagged "enemy"
// with a live EnemyAI) in the view's field and range with nothing solid in between. A
// hostile engaged too long without result is left alone for a while, so the autopilot does
// not stand firing at one it cannot hurt.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace stackup {

class Camera;
class GameObject;
class PhysicsWorld;
class World;

class Targeting {
 public:
  // Still a hostile to fight: active, not being destroyed, tagged "enemy", its EnemyAI enabled.
  static bool IsHostile(const GameObject& o);
  // Where to aim on it: its chest.
  static Vec3 AimPoint(const GameObject& o);

  // The hostile engaged while `cam` still sees it; else, at most ten times a second, the
  // nearest one it sees; nullptr when none.
  // `solids` is the mask of what blocks sight.
  GameObject* Pick(World& world, const Camera& cam, std::uint32_t solids, double now);
  // Whether `cam` sees `o` now.
  static bool Sees(PhysicsWorld* physics, const Camera& cam, const GameObject& o, std::uint32_t solids);

  GameObject* current() const { return current_.get(); }
  // Seconds the current target has been engaged.
  double engagedFor(double now) const { return current_ ? now - engagedAt_ : 0.0; }
  // Leave `o` alone until `until`.
  void Ignore(GameObject& o, double until);
  // Give up on `o` once more: left alone for `seconds`, doubled each time before (one that
  // cannot be hurt is soon left for good).
  void GiveUp(GameObject& o, double now, double seconds);
  bool Ignored(const GameObject& o, double now) const;

 private:
  struct Ignoring {
    Ref<GameObject> object;
    double until;
  };
  Ref<GameObject> current_;
  double engagedAt_ = 0.0;
  double scannedAt_ = -1e9;
  std::vector<Ignoring> ignored_;
  struct GivenUp {
    Ref<GameObject> object;
    int times;
  };
  std::vector<GivenUp> givenUp_;
};

}  // namespace stackup
