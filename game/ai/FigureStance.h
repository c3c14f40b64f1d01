#pragma once
// How a character stands, from what its animator plays, and where its body goes in each
// stance. The window draws figures from this layout and a hostile's hit boxes follow it, so
// what a shot hits is where the figure is drawn.
//
// Figure space: origin at the feet, +y up, +z forward, +x right, laid out for a person
// kFigureHeight tall and kFigureWidth across; callers scale it to their capsule.
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

enum class FigureStance { Standing, Crouching, Surrendered, Kneeling, Lying, Blinded };

inline constexpr float kFigureHeight = 1.8f;
inline constexpr float kFigureWidth = 0.6f;
// Hip joint height standing; the upper body is laid out on it.
inline constexpr float kFigureHipY = 0.93f;
inline constexpr float kFigureHipX = 0.1f;
// Centre of the drawn head standing.
inline constexpr Vec3 kFigureHeadCentre{0, 1.66f, 0.01f};
// The figure lies on its back along its forward axis, centred on where it stood.
inline constexpr float kFigureLyingPitch = -90.0f;

// The stance a state's name asks for ("TakeCover" crouches, "Surrender" raises the hands,
// "Handcuffed" kneels, "Downed"/"Dead" lie down, "Flashed" covers the eyes); anything else
// stands.
FigureStance StanceOf(std::string_view stateName);
// Whether a state's name holds `word`, in any case ("TakeCoverLeft" holds "cover").
bool StateNameHas(std::string_view stateName, std::string_view word);

// Where the hips sit in a stance and how far (degrees, forward positive) the upper body leans
// about them. Standing, surrendered, blinded and lying (before it lies down) keep the
// standing hips.
struct StanceHips {
  float y = kFigureHipY;
  float z = 0;
  float lean = 0;
};
StanceHips HipsOf(FigureStance stance);

// Where a point of the upper body laid out standing goes in `stance` (lying excepted: see
// LieDown), and the turn its parts take there.
Vec3 UpperBodyPoint(FigureStance stance, const Vec3& standing);
Quat UpperBodyTurn(FigureStance stance);

// A folded leg (crouching or kneeling): hip, knee and ankle of the right (side +1) or left
// (side -1) leg. Other stances walk or stand: their legs hang straight from the hips.
struct FoldedLeg {
  Vec3 hip, knee, ankle;
};
bool HasFoldedLegs(FigureStance stance);
FoldedLeg FoldedLegOf(FigureStance stance, float side);

// A standing-layout point laid on its back, before it is lifted onto the floor, and the turn
// that lays it down.
Vec3 LieDown(const Vec3& standing);
Quat LyingTurn();

}  // namespace stackup
