#pragma once
// Characters drawn as articulated primitive figures (head, torso, arms, legs) sized to their
// capsule and posed from what their Animator plays: standing (legs swinging while a movement
// state runs), crouching in cover, hands up in surrender, lying when downed or dead.
#include <string_view>
#include <vector>

#include "apps/stackup/window/GlMath.h"

namespace stackup {

class Animator;

namespace gl {

enum class FigureStance { Standing, Crouching, Surrendered, Lying };

struct FigurePart {
  bool sphere = false;  // a sphere, else a box
  Mat4 model;           // unit shape -> figure space (origin at the feet, +z forward)
};

// The stance a state's name asks for ("CrouchIdle" crouches, "Surrender" raises the hands,
// "Downed"/"Dead" lie down); anything else stands.
FigureStance StanceOf(std::string_view stateName);
// What the base layer of `animator` plays: stance and whether it is a movement state, with its
// phase (normalised time) for the leg swing. Null animator: standing still.
FigureStance StanceOf(const Animator* animator, bool& moving, float& phase);
// The parts of a figure `height` tall and `width` across in that stance.
std::vector<FigurePart> PoseFigure(FigureStance stance, float height, float width, bool moving, float phase);

}  // namespace gl
}  // namespace stackup
