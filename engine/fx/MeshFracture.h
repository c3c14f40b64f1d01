#pragma once
// The scene's mesh-fracture utility: breaks objects it is given into pieces (see
// BreakIntoPieces) with the settings of this instance.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;

class MeshFracture : public Behaviour<MeshFracture> {
 public:
  int pieces = 8;
  float pieceLifeMin = 2.0f;
  float pieceLifeMax = 4.0f;
  std::string pieceTag;  // empty: the broken object's tag
  // Runs for every piece made (add a body, push it along `outward`).
  std::function<void(GameObject& piece, const Vec3& outward)> onPiece;

  // Break `target` now: pieces replace it and it is deactivated. Its FractureMarker's piece
  // count wins over this instance's. An inactive target is left alone (returns no pieces).
  std::vector<GameObject*> ExplodeObject(GameObject& target);
};

}  // namespace stackup
