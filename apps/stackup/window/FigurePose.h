#pragma once
// Characters drawn as articulated primitive figures (head, torso, pelvis, upper and lower arms
// and legs, hands, feet, the gun in the hands) sized to their capsule and posed from what their
// Animator plays: standing or walking with the gun up, crouching in cover, hands up in
// surrender, kneeling with the hands cuffed behind, lying when downed, hands over the eyes
// when blinded.
#include <string_view>
#include <vector>

#include "apps/stackup/window/GlMath.h"
#include "game/ai/FigureStance.h"

namespace stackup {

class Animator;

namespace gl {

// One rule of which state is which stance, shared with the hit boxes.
using stackup::FigureStance;
using stackup::StanceOf;

// What a part is made of, which picks its colour: skin, hair, the top (torso and arms), the
// trousers, the shoes, the gun.
enum class FigureRole { Skin, Hair, Top, Bottom, Shoe, Gun };

struct FigurePart {
  bool sphere = false;  // a sphere, else a box
  FigureRole role = FigureRole::Top;
  Mat4 model;  // unit shape -> figure space (origin at the feet, +y up, +z forward, +x right)
};

struct FigureState {
  FigureStance stance = FigureStance::Standing;
  bool moving = false;  // legs swing
  float phase = 0;      // of the stride, 0..1
  bool armed = true;    // holds the gun up (standing and crouching only)
};

// What the base layer of `animator` plays: its stance, whether it walks (a walk or run state,
// or a movement blend whose moveX/moveY are off zero) and its phase. Null animator: standing.
FigureState FigureStateOf(const Animator* animator);
// The parts of a figure `height` tall and `width` across in `state`.
std::vector<FigurePart> PoseFigure(const FigureState& state, float height, float width);

// A box of cross-section `thickX` x `thickZ` running from `a` to `b`.
Mat4 SegmentBox(const Vec3& a, const Vec3& b, float thickX, float thickZ);

}  // namespace gl
}  // namespace stackup
