#pragma once
// Breaking an object into pieces, in its simplest honest form: the object's mesh box is cut
// into `pieces` boxes that tile it exactly, each becomes a new object beside the original
// (same parent, pose and material), the original is deactivated, and every piece removes
// itself after a random short life. Physics for the pieces is the caller's: `onPiece` runs
// for each with its outward direction (world) so it can add a body and a push.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/math/Bounds.h"

namespace stackup {

class GameObject;

struct FractureSettings {
  int pieces = 8;              // clamped to 1..64
  float lifeMin = 2.0f;        // seconds a piece lives: uniform in [lifeMin, lifeMax];
  float lifeMax = 4.0f;        // lifeMax <= 0 keeps pieces for good
  std::string pieceTag;        // tag of the pieces; empty = the original's
  std::function<void(GameObject& piece, const Vec3& outward)> onPiece;
};

// Break `target` (which must be active); returns the pieces, none when it is inactive.
// The box is the target's Renderer bounds, or a unit cube without one.
std::vector<GameObject*> BreakIntoPieces(GameObject& target, const FractureSettings& settings);

// The boxes `box` is cut into: `n` of them, halving the longest side (in proportion when n
// is odd) until each box is one piece.
std::vector<Bounds> SplitBox(const Bounds& box, int n);

}  // namespace stackup
