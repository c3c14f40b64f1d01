/*
 * Moves a character's hit boxes to match the stance its animator plays. LateUpdate records the
 * standing layout once, then turns each new state into a stance; Lay applies what PlacesFor
 * computes. Each layout starts from the recorded standing one, never from the current pose, so
 * errors do not build up across changes.
 */
#include "game/ai/HitBoxPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace stackup {

void HitBoxPose::LateUpdate() {
  // This must happen before the first Lay, while the bones still have their standing places. A
  // missing bone gets an empty Place to keep the indices of both lists aligned.
  if (standing_.empty()) {
    for (const Ref<GameObject>& b : bones) {
      const GameObject* bone = b.get();
      const BoxCollider* box = bone ? bone->GetComponent<BoxCollider>() : nullptr;
      standing_.push_back(bone ? Place{bone->transform().localPosition(), bone->transform().localRotation(),
                                       box ? box->size() : Vec3{}}
                               : Place{});
    }
  }
  // The stance is read again only when the state changes (a name test costs more than a look).
  const Animator* animator = anim.get();
  const AnimatorStateInfo info =
      animator && animator->isActiveAndEnabled() ? animator->GetCurrentStateInfo(0) : AnimatorStateInfo{};
  if (info.state == state_) return;
  state_ = info.state;
  // Each state's stance is remembered, so its name is searched only the first time that state is
  // seen.
  auto known = std::find_if(stanceOfState_.begin(), stanceOfState_.end(),
                            [&](const auto& k) { return k.first == info.state; });
  if (known == stanceOfState_.end()) known = stanceOfState_.insert(stanceOfState_.end(), {info.state, StanceOf(info.name())});
  const FigureStance next = known->second;
  // Two states can share a stance; the boxes then stay as they are.
  if (next == stance_) return;
  Lay(next);
}

std::vector<HitBoxPose::Place> HitBoxPose::PlacesFor(FigureStance stance) const {
  std::vector<Place> places = standing_;
  if (stance == FigureStance::Standing || stance == FigureStance::Surrendered || stance == FigureStance::Blinded)
    return places;
  const CapsuleCollider* c = capsule.get();
  // A capsule 2.0 high gives a scale of about 1.11. Places are divided by it to enter figure space
  // and multiplied on the way out. A zero or negative scale returns the standing layout, avoiding
  // a division by zero.
  const float scale = c ? c->height() / kFigureHeight : 1.0f;
  if (scale <= 0) return places;
  for (Place& p : places) {
    const Vec3 at = p.position / scale;  // in figure space
    if (stance == FigureStance::Lying) {
      p.position = LieDown(at) * scale;
      p.rotation = LyingTurn() * p.rotation;
    } else if (HasFoldedLegs(stance) && at.y < kFigureHipY && at.x != 0) {
      // A leg box becomes the thigh: from the hip to the knee.
      const FoldedLeg leg = FoldedLegOf(stance, at.x > 0 ? 1.0f : -1.0f);
      // In a crouch at scale 1 the right thigh runs from (0.1, 0.5, -0.05) to (0.12, 0.07, 0), so
      // the box is centred at (0.11, 0.285, -0.025) and about 0.43 long. Only its y size changes,
      // since that axis is turned along the thigh.
      const Vec3 thigh = leg.knee - leg.hip;
      p.position = (leg.hip + leg.knee) * (0.5f * scale);
      p.rotation = Quat::FromToRotation(Vec3::Up(), thigh.Normalized());
      p.size.y = thigh.Magnitude() * scale;
    } else {
      p.position = UpperBodyPoint(stance, at) * scale;
      p.rotation = UpperBodyTurn(stance) * p.rotation;
    }
  }
  if (stance == FigureStance::Lying) {
    // Rest on the floor: the lowest corner of any box touches it.
    float bottom = 1e9f;
    // Corners are rotated before comparison because a turned box's lowest point depends on all
    // three of its sizes. If the lowest lies at -0.2, every box rises by 0.2, which keeps their
    // relative layout.
    for (const Place& p : places)
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f})
            bottom = std::min(bottom, (p.position + p.rotation * Scale(p.size, Vec3{x, y, z})).y);
    for (Place& p : places) p.position.y -= bottom;
  }
  return places;
}

// Places are written in local space, so the boxes keep following their parents as the character
// moves.
void HitBoxPose::Lay(FigureStance stance) {
  stance_ = stance;
  const std::vector<Place> places = PlacesFor(stance);
  for (std::size_t i = 0; i < places.size() && i < bones.size(); ++i) {
    GameObject* bone = bones[i].get();
    if (!bone) continue;
    bone->transform().SetLocalPosition(places[i].position);
    bone->transform().SetLocalRotation(places[i].rotation);
    if (BoxCollider* box = bone->GetComponent<BoxCollider>(); box && box->size() != places[i].size)
      box->SetSize(places[i].size);
  }
  // A shot later this frame or early next one must meet the boxes where they now are.
  if (PhysicsWorld* physics = world().Get<PhysicsWorld>()) physics->SyncTransforms();
}

}  // namespace stackup
