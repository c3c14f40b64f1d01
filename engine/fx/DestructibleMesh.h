#pragma once
// An object that breaks when damaged enough: it keeps a health, each hit takes some away,
// and at 0 it falls apart into pieces that clear themselves after a short random time, and
// the object itself is destroyed.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;

class DestructibleMesh : public Behaviour<DestructibleMesh> {
 public:
  float health = 100.0f;
  int pieces = 6;
  float pieceLifeMin = 1.0f;
  float pieceLifeMax = 3.0f;
  std::string pieceTag;  // empty: the object's tag
  // Runs for every piece made (add a body, push it along `outward`).
  std::function<void(GameObject& piece, const Vec3& outward)> onPiece;

  // Take `amount` from health (negative amounts count as 0); at 0 or below break apart.
  // A broken object ignores further damage.
  void Damage(float amount);
  bool broken() const { return broken_; }

 private:
  bool broken_ = false;
};

}  // namespace stackup
