/*
 * Maps animator state names to stances and computes where body parts go in each. StanceOf picks
 * the stance, HipsOf gives its hip position and lean, and the point and turn functions build on
 * those hips. Everything is pure calculation in figure space, so callers apply their own scale.
 */
#include "game/ai/FigureStance.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace stackup {

namespace {

float Rad(float degrees) { return degrees * mathf::kPi / 180.0f; }

}  // namespace

bool StateNameHas(std::string_view stateName, std::string_view word) {
  // The cast to unsigned char is required: std::tolower is undefined for negative char values
  // other than EOF.
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(stateName.begin(), stateName.end(), word.begin(), word.end(), same) != stateName.end();
}

// The first match wins, so order matters: "Surrender_Handcuff" holds both "cuff" and "surrender"
// and must kneel, which is why "cuff" is tested first.
FigureStance StanceOf(std::string_view name) {
  if (StateNameHas(name, "down") || StateNameHas(name, "dead") || StateNameHas(name, "die") || StateNameHas(name, "ragdoll")) return FigureStance::Lying;
  if (StateNameHas(name, "cuff") || StateNameHas(name, "kneel")) return FigureStance::Kneeling;
  if (StateNameHas(name, "surrender") || StateNameHas(name, "handsup")) return FigureStance::Surrendered;
  if (StateNameHas(name, "crouch") || StateNameHas(name, "cover")) return FigureStance::Crouching;
  if (StateNameHas(name, "flash") || StateNameHas(name, "blind")) return FigureStance::Blinded;
  return FigureStance::Standing;
}

StanceHips HipsOf(FigureStance stance) {
  switch (stance) {
    case FigureStance::Crouching:  // down on the right knee behind cover
      return {0.5f, -0.05f, 12};
    case FigureStance::Kneeling:
      return {0.5f, -0.02f, 8};
    default:
      return {};
  }
}

Vec3 UpperBodyPoint(FigureStance stance, const Vec3& standing) {
  const StanceHips hips = HipsOf(stance);
  // Moved onto the hips, then turned about the x axis through them, the top going forward.
  const Vec3 pivot{0, hips.y, hips.z};
  // For kneeling, the head centre (0, 1.66, 0.01) lies 0.73 above the hips; leaning 8 degrees
  // about hips at height 0.5 brings it to about (0, 1.22, 0.09).
  const Vec3 d = standing + Vec3{0, hips.y - kFigureHipY, hips.z} - pivot;
  const float c = std::cos(Rad(hips.lean)), s = std::sin(Rad(hips.lean));
  return pivot + Vec3{d.x, d.y * c - d.z * s, d.y * s + d.z * c};
}

Quat UpperBodyTurn(FigureStance stance) { return Quat::Euler(HipsOf(stance).lean, 0, 0); }

bool HasFoldedLegs(FigureStance stance) {
  return stance == FigureStance::Crouching || stance == FigureStance::Kneeling;
}

// Anything but Crouching gets the kneeling leg, so callers should ask HasFoldedLegs first.
FoldedLeg FoldedLegOf(FigureStance stance, float side) {
  const StanceHips hips = HipsOf(stance);
  const Vec3 hip{side * kFigureHipX, hips.y, hips.z};
  if (stance == FigureStance::Crouching) {
    // The right knee on the floor with its foot behind, the left foot planted ahead.
    if (side > 0) return {hip, {0.12f, 0.07f, 0.0f}, {0.12f, 0.08f, -0.42f}};
    return {hip, {-0.12f, 0.52f, 0.38f}, {-0.12f, 0.08f, 0.38f}};
  }
  // Kneeling: both knees down, the shins flat behind.
  return {hip, {side * kFigureHipX, 0.07f, 0.05f}, {side * kFigureHipX, 0.07f, -0.37f}};
}

// The turn sends up to -z, and the shift of half the height centres the body: the feet go to z =
// 0.9 and a point at height 1.66 to z = -0.76.
Vec3 LieDown(const Vec3& standing) {
  return Vec3{0, 0, kFigureHeight * 0.5f} + LyingTurn() * standing;
}

Quat LyingTurn() { return Quat::Euler(kFigureLyingPitch, 0, 0); }

}  // namespace stackup
