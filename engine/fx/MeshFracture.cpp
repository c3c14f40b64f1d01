/*
 * Copies this instance's settings into a FractureSettings and leaves the breaking to
 * BreakIntoPieces.
 */
#include "engine/fx/MeshFracture.h"

#include "engine/core/GameObject.h"
#include "engine/fx/Fracture.h"
#include "engine/fx/FractureMarker.h"

namespace stackup {

std::vector<GameObject*> MeshFracture::ExplodeObject(GameObject& target) {
  FractureSettings s;
  const FractureMarker* marker = target.GetComponent<FractureMarker>();
  // A marker count of 0 or less falls back to this instance's count, as does having no marker.
  s.pieces = marker && marker->pieces > 0 ? marker->pieces : pieces;
  s.lifeMin = pieceLifeMin;
  s.lifeMax = pieceLifeMax;
  s.pieceTag = pieceTag;
  s.onPiece = onPiece;
  return BreakIntoPieces(target, s);
}

}  // namespace stackup
