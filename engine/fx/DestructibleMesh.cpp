/*
 * Counts damage down to a single break, which hands this component's settings to BreakIntoPieces
 * and then destroys the object.
 */
#include "engine/fx/DestructibleMesh.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/Fracture.h"

namespace stackup {

void DestructibleMesh::Damage(float amount) {
  if (broken_ || !isActiveAndEnabled()) return;
  health -= std::max(0.0f, amount);
  if (health > 0.0f) return;
  // Set before onPiece can run, so a callback that deals damage here cannot start a second break.
  broken_ = true;
  FractureSettings s;
  s.pieces = pieces;
  s.lifeMin = pieceLifeMin;
  s.lifeMax = pieceLifeMax;
  s.pieceTag = pieceTag;
  s.onPiece = onPiece;
  BreakIntoPieces(gameObject(), s);
  world().Destroy(gameObject());
}

}  // namespace stackup
