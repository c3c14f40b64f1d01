#pragma once
// The editor values of the player's movement actions (vault, rope, knife and their probe
// volumes), read from content/player/movement.json (format and reasons in content/README.md,
// "Movement actions"). A file with a missing, unknown or out-of-range value fails with one
// message `file:line: path: problem` and the values stay as they were.
#include <filesystem>
#include <string_view>

#include "engine/core/LoadStatus.h"
#include "engine/math/Vec3.h"
#include "game/player/ProbeBox.h"

namespace stackup {

struct MovementValues {
  float vault_time = 0.45f;
  Vec3 vaultposref{0, 1.2f, 1.5f};  // where a vault ends, in the body's frame
  float RappelSpeed = 4.0f;
  float RappelSpeedHorizontal = 0.025f;
  float RappelJumpSpeed = 3000.0f;
  float spring = 2000.0f;
  float damper = 150.0f;
  Vec3 HookLaunchPos{0.2f, -0.2f, 0.5f};  // in the camera's frame
  Vec3 hookstart{0.15f, -0.25f, 0.4f};    // in the camera's frame
  // Probes in the body's frame (springObjDetection is placed by the rope; only its size counts).
  // The defaults are the shipped file's.
  ProbeBox vaultLow{{0, -0.45f, 0.6f}, {0.4f, 0.3f, 0.4f}, "Wall"};
  ProbeBox vaultUp{{0, 0.45f, 0.75f}, {0.4f, 0.6f, 0.5f}, "Wall"};
  ProbeBox rappel_up_detect{{0, 1.4f, 0.5f}, {0.4f, 0.6f, 0.4f}, "Wall"};
  ProbeBox KnifeDetect{{0, 0, 0.9f}, {1.0f, 2.0f, 1.2f}, "enemy"};
  ProbeBox Rappel_GroundDetect{{0, -1.05f, 0}, {0.4f, 0.1f, 0.4f}, "Wall"};
  ProbeBox springObjDetection{{0, 0, 0}, {0.2f, 0.2f, 0.2f}, "Wall"};
  // The rope's wave.
  float Amplitude = 0.15f, Division_Distance = 0.25f, CurvePeriod = 40.0f, PeriodDecreaseRate = 60.0f;

  bool operator==(const MovementValues&) const = default;
};

LoadStatus ParseMovementValues(std::string_view text, std::string_view file, MovementValues& out);
LoadStatus LoadMovementValues(const std::filesystem::path& path, MovementValues& out);

}  // namespace stackup
