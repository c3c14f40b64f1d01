#pragma once
// The pure rules of the avatar's playback: how many projectile visuals a simulated shot
// shows and how they spread, and where an order marker sits on the screen.
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace stackup {

class Random;

// The gun sound index of the shotgun: its shot shows a spread of pellets.
inline constexpr int kShotgunSoundIndex = 8;
inline constexpr int kShotgunPellets = 8;

// The rotations of the projectile visuals of one simulated shot from a muzzle turned by
// `muzzle`: eight turned by −5..5° on each axis for the shotgun, else one turned by −2..2°,
// or exactly along the muzzle while aiming.
std::vector<Quat> SimulatedShotRotations(int gunSoundIndex, bool aiming, const Quat& muzzle, Random& random);

// The order marker's word by index; an index without a word keeps `previous`.
const char* MarkerWord(int index, const char* previous);

struct MarkerPlacement {
  bool shown = false;
  Vec3 position;  // screen pixels (x, y) and depth (z)
};

// The marker at screen point `s`: hidden unless it lies in front of the camera
// (`inFront`), else clamped so the whole marker of `size` stays on a screen of
// `screenSize`, with the depth clamped to 0..100.
MarkerPlacement PlaceMarker(const Vec3& s, bool inFront, const Vec2& size, const Vec2& screenSize);

}  // namespace stackup
