#pragma once
// What a kick does to the world, run by every peer's copy of the kicking player's avatar a
// quarter of a second into the kick: everything within 1.2 m of the point 0.6 m ahead of the
// avatar that hangs from a rigid body flies away from it (20 m/s level, 5 m/s up); loose props
// wake first, and a shut tap-to-open door
// swings open. On the owner's peer each struck body
// also makes hostiles within 8 m look at it for 4 s.
#include <cstdint>
#include <functional>

#include "engine/math/Vec3.h"

namespace stackup {

class SoundCamshakeRadius;
class World;

struct KickForceInput {
  Vec3 position;            // the avatar's position
  Vec3 forward;             // its forward
  std::uint32_t layerMask;  // what a kick reaches (walls, floors, doors and props)
  bool owner = false;       // this peer owns the kicking player
  SoundCamshakeRadius* alert = nullptr;  // the owner's area effects (hostiles' attention)
  // Called for the first struck body of the kick (the door bang).
  std::function<void()> firstBody;
};

// Returns how many bodies were struck.
int ApplyKickForce(World& world, const KickForceInput& in);

}  // namespace stackup
