#pragma once
// The hostile kinds: what set-up applies per kind flag (shown objects, animator, shot clip and
// weapon numbers; an unset value keeps the template's), and the template values of the four
// hostile templates (health, speeds, view and cover boxes, the bullet). Read from
// content/tables/hostiles.json through the content reader; Defaults() is the same table built in.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/math/Vec3.h"

namespace stackup {

enum class HostileKind : unsigned char { Shotgun = 0, SMG = 1, Melee = 2, Shielder = 3 };
inline constexpr int kHostileKindCount = 4;

// An integer draw from `min` to `max` − 1 (the game's rule for integer draws).
struct IntDraw {
  int min = 0;
  int max = 1;
};

// One row of the set-up table.
struct KindSetup {
  std::string animator;  // "SMGAnimator", "MeleeAnimator" or "ShielderAnimator"
  int shotClip = -1;     // index into the hostile's sounds; -1 keeps the gun's clip
  std::optional<float> AccuracyError, Min_AccuracyError, Error_DecreaseRate, ReloadTime, time_between_shots,
      ShootDistance, UncoverTime, TakeCoverTime;
  std::optional<IntDraw> shots, fire_rate;
  std::optional<int> MagSize, currentAmmo;
  std::optional<float> runSpeed;   // walkspeed when the hostile can run
  std::optional<float> walkspeed;  // walkspeed regardless
  std::optional<bool> Can_Run, CanTakeCover, CanTakeCoverLeft, CanTakeCoverRight;
};

// A box below the hostile: centre in its local frame, full size.
struct LocalBox {
  Vec3 center;
  Vec3 size{1, 1, 1};
};

// The editor values of one hostile template.
struct HostileTemplateValues {
  std::string name;  // "EnemySMG", ...
  float Health = 100;
  float walkspeed = 2;
  float rotate_speed = 5;
  float stepRange = 2;  // metres within which other hostiles hear its steps
  float ShootDistance = 30;
  float AccuracyError = 3, Min_AccuracyError = 1, Error_DecreaseRate = 1;
  float fire_rate = 1, time_between_shots = 0.1f, ReloadTime = 3;
  int shots = 1, MagSize = 20;
  bool Can_Run = false, CanChase = false, CanTakeCover = false, CanTakeCoverLeft = false, CanTakeCoverRight = false;
  LocalBox viewNear, viewFar;  // the two view boxes
  LocalBox coverForward, coverLeft, coverRight;
};

// A bullet template's numbers.
struct BulletValues {
  int damage = 10;
  float speed = 10;  // x10 m/s
  float life = 2;    // seconds
};

struct HostileKindTable {
  std::array<KindSetup, kHostileKindCount> setup;  // shotgun, SMG, melee, shielder
  std::array<HostileTemplateValues, kHostileKindCount> templates;
  BulletValues bullet{8, 10, 1.5f};      // the hostile bullet
  BulletValues meleeStrike{35, 1, 0.2f};  // "meleePrefab": about 3 m of reach in front of the hostile
  float ragdollFreeze = 3;   // seconds of falling before the ragdoll freezes
  float ragdollRemove = 30;  // seconds until it is removed

  static const HostileKindTable& Defaults();
};

// Read the table; on failure `out` keeps what it held and the status names the file and line.
LoadStatus LoadHostileKinds(const std::filesystem::path& path, HostileKindTable& out);
LoadStatus ParseHostileKinds(std::string_view text, std::string_view file, HostileKindTable& out);

}  // namespace stackup
