#pragma once
// A World with the real local player carrying every gun of the table, the effect pool, the
// gun HUD and physics, stepped at 1/64 s so timers land on whole frames; plus stand-in
// hostiles (the tagged hit boxes and the health component the shot looks for) and map
// pieces to shoot at.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/math/Vec3.h"
#include "game/equipment/GunTable.h"
#include "tests/game/player/PlayerFixture.h"

namespace stackup {
class EnemyHealth;
class GameObject;
class GunScript;
}  // namespace stackup

namespace stackup::test {

// Gun numbers of the shipped table used by the tests.
inline constexpr int kRifle = 0;
inline constexpr int kPumpShotgun = 8;
inline constexpr int kBoltSniper = 10;

class GunScene : public PlayerScene {
 public:
  GunTable table;
  GameObject* pool = nullptr;

  // Systems, templates, the pool; `scope` is the stored sight.
  void BuildGuns(int scope = 0);
  // The player with gun `index` in hand, out and ready to fire (the draw has finished), at
  // the origin facing +z. Shake and recoil are off so rays go where the test points them.
  GunScript& Ready(int index);
  GunScript& gun() const;

  // A hostile whose body box (and head ball above it) stands `distance` m ahead of the
  // camera, centred on the line of sight; `head` puts the head on the line instead.
  EnemyHealth& Hostile(float distance, bool head = false);
  // A thin panel across the line of sight `distance` m ahead, with that tag.
  GameObject& Panel(float distance, std::string_view tag, bool glass = false);
  // How many objects of a pool channel are out.
  int InUse(int channel) const;

  void Fire1(bool held);
  // One press of a button or key in the next frame (released the frame after).
  void Tap(Button button);
  void TapKey(KeyCode key);
  void Frame() { Frames(1, kExactFrame); }
  void Frames64(int n) { Frames(n, kExactFrame); }
  Vec3 eye() const;
};

class GunTest : public ::testing::Test, public GunScene {
 protected:
  void SetUp() override { BuildGuns(); }
};

}  // namespace stackup::test
