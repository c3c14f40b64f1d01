#pragma once
// The avatar template's values, read from content/player/avatar.json.
#include <filesystem>
#include <string>

#include "engine/core/LoadStatus.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

struct AvatarBox {
  Vec3 center;
  Vec3 size;
};

struct AvatarValues {
  // One weapon model per gun index, hung at `weapons` in the body's frame.
  int weaponModels = 16;
  Vec3 weapons{0.25f, 0.35f, 0.3f};
  // Muzzles of the two weapon kinds, in the weapons' frame.
  Vec3 muzzle{0, 0.05f, 0.6f};
  Vec3 muzzlePistol{0, 0.05f, 0.25f};
  // Where the animated body sits at full kick, in the avatar's frame.
  Vec3 kickPosition{0, 0, -0.3f};
  // What a team-mate's revive probe finds while the player is down, and the shield.
  AvatarBox reviveVolume{{0, -0.6f, 0}, {0.8f, 0.6f, 1.6f}};
  AvatarBox riotShield{{0, 0.1f, 0.55f}, {0.7f, 1.4f, 0.1f}};
  // The name label this far above the head.
  float nameTagHeight = 0.35f;
  // The order marker's size on the screen, pixels.
  Vec2 markerSize{96, 96};
  // The kick's sounds (clip names) and how far they carry.
  std::string doorBangSound = "door_bang";
  std::string wooshKick = "kick_woosh";
  float soundDistance = 30.0f;
};

// Read `path` into `out`; on a problem `out` stays as it was and the status says where.
LoadStatus LoadAvatarValues(const std::filesystem::path& path, AvatarValues& out);

}  // namespace stackup
