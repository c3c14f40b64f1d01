#pragma once
// The editor values of the local player's template, read from content/player/player.json
// (format in content/README.md, "Player"). Nothing is thrown: a file that is missing, not
// JSON, or has a missing, unknown or out-of-range value fails with one message naming the
// file, the place and the problem, and the values are left as they were.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/math/Vec3.h"
#include "game/equipment/GunTable.h"
#include "game/player/MovementValues.h"
#include "game/player/ProbeBox.h"

namespace stackup {

// The built-in values are the shipped file's (a test holds them equal), so a player built
// when the file does not load still stands, walks and stops as the shipped one does.
struct PlayerValues {
  // Body: capsule standing height end to end, radius, mass, surface friction.
  float mass = 10.0f;
  float radius = 0.35f;
  float height = 2.0f;
  float friction = 0.0f;
  // Walking.
  float currentSpeed = 850.0f;
  float gravityForce = 40.0f;
  float dragGround = 12.0f;
  float dragAir = 0.5f;
  // Camera: eye height above the body's centre, view.
  float eyeHeight = 0.7f;
  float fieldOfView = 60.0f;
  float farClipPlane = 45.0f;
  // Look limits of the camera pitch.
  float MinimumX = -90.0f;
  float MaximumX = 90.0f;
  // Detection volumes (ground, stair and rope probes hang from the body, the others too;
  // the flash probe hangs from the camera so it turns with the view).
  ProbeBox DetectGround{{0, -1.0f, 0}, {0.5f, 0.2f, 0.5f}, "Wall"};
  ProbeBox DetectStair{{0, -0.75f, 0.45f}, {0.4f, 0.3f, 0.3f}, "Wall"};
  ProbeBox detectRevive{{0, -0.2f, 0.9f}, {1.2f, 1.6f, 1.4f}, "DownedPlayer"};
  ProbeBox flash_detect{{0, 0, 15.5f}, {24, 14, 30}, "Flashbang"};
  ProbeBox Rappel_ForwardDetect{{0, 0.3f, 0.5f}, {0.4f, 0.6f, 0.3f}, "Wall"};
  // Weapon sway.
  float mouseamount = 0.1f, amount = 0.02f, amountZ = 0.02f, Smooth = 3.0f;
  // Camera shakers: default position (m) and rotation (degrees) influences.
  Vec3 camshakePos{0.15f, 0.15f, 0.15f}, camshakeRot{1, 1, 1};
  Vec3 camshakeDamagePos{0.1f, 0.1f, 0.1f}, camshakeDamageRot{2, 2, 2};
  // Footsteps: clip names and how far hostiles hear them.
  std::vector<std::string> footstepClips{"footstep_concrete_1", "footstep_concrete_2", "footstep_concrete_3",
                                         "footstep_concrete_4"};
  float soundRange = 2.0f;
  // Vault, rope and knife (content/player/movement.json; MovementValues.h reads them).
  MovementValues movement;
  // Every gun the player carries, from the gun table (not part of player.json).
  GunTable guns;

  bool operator==(const PlayerValues&) const = default;
};

// Parse `text`, which came from `fileName` (used in messages only); `out` changes only on success.
LoadStatus ParsePlayerValues(std::string_view text, std::string_view fileName, PlayerValues& out);
// Read and parse a values file.
LoadStatus LoadPlayerValues(const std::filesystem::path& path, PlayerValues& out);
// content/player/player.json of this source tree.
std::filesystem::path DefaultPlayerValuesPath();

}  // namespace stackup
