#pragma once
// Keeps a hostile's hit boxes where its figure is drawn: when the stance its animator plays
// changes (crouched in cover, kneeling cuffed, lying), each bone goes to its place in the
// figure layout of that stance, scaled to the hostile's capsule, and back to the standing
// layout when it stands again. Checked once a frame after the animation step; the boxes move
// only on a change.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/ai/FigureStance.h"

namespace stackup {

class Animator;
class CapsuleCollider;
class GameObject;

class HitBoxPose : public Behaviour<HitBoxPose> {
 public:
  void LateUpdate() override;

  // The stance the boxes are laid out for.
  FigureStance stance() const { return stance_; }

  // --- template values -------------------------------------------------------------------
  Ref<Animator> anim;
  Ref<CapsuleCollider> capsule;  // its height scales the layout (figure height 1:1)
  // Box bones in the standing layout, children of this object: bones below the hips with an
  // x off the middle are legs (they fold in a crouch or kneel), the others ride the hips.
  std::vector<Ref<GameObject>> bones;

 private:
  struct Place {
    Vec3 position;
    Quat rotation;
    Vec3 size;
  };
  void Lay(FigureStance stance);
  std::vector<Place> PlacesFor(FigureStance stance) const;

  std::vector<Place> standing_;  // as built, taken on the first frame
  const void* state_ = nullptr;  // the base-layer state last read
  FigureStance stance_ = FigureStance::Standing;
  // The stance of each state met so far: a hostile goes back and forth between a few states,
  // and reading a stance from a name is a text search.
  std::vector<std::pair<const void*, FigureStance>> stanceOfState_;
};

}  // namespace stackup
