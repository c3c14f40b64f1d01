#include "apps/stackup/window/FigurePose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"

namespace stackup::gl {

namespace {

bool Has(std::string_view text, std::string_view word) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  return lower(text).find(lower(word)) != std::string::npos;
}

// A limb of `length` hanging from `joint`, swung by `degrees` about the figure's x axis.
FigurePart Limb(const Vec3& joint, float length, float thickness, float degrees) {
  const Quat swing = Quat::Euler(degrees, 0, 0);
  const Vec3 centre = joint + swing * Vec3{0, -length * 0.5f, 0};
  return {false, Mat4::Pose(centre, swing, {thickness, length, thickness})};
}

}  // namespace

FigureStance StanceOf(std::string_view name) {
  if (Has(name, "down") || Has(name, "dead") || Has(name, "die") || Has(name, "ragdoll")) return FigureStance::Lying;
  if (Has(name, "surrender") || Has(name, "handsup")) return FigureStance::Surrendered;
  if (Has(name, "crouch") || Has(name, "cover")) return FigureStance::Crouching;
  return FigureStance::Standing;
}

FigureStance StanceOf(const Animator* animator, bool& moving, float& phase) {
  moving = false;
  phase = 0;
  if (!animator || !animator->isActiveAndEnabled()) return FigureStance::Standing;
  const AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
  const std::string_view name = info.name();
  moving = Has(name, "walk") || Has(name, "run") || Has(name, "move") || Has(name, "patrol");
  phase = info.normalizedTime - std::floor(info.normalizedTime);
  return StanceOf(name);
}

std::vector<FigurePart> PoseFigure(FigureStance stance, float height, float width, bool moving, float phase) {
  // Proportions of a person 1.8 m tall: legs 0.85, torso 0.6, head 0.25.
  const float h = std::max(height, 0.5f), w = std::max(width, 0.2f);
  const float leg = 0.47f * h, torso = 0.33f * h, head = 0.14f * h, limb = 0.28f * w;
  const float swing = moving ? 30.0f * std::sin(phase * 6.2831853f) : 0.0f;
  std::vector<FigurePart> parts;
  float hip = leg, legBend = 0;
  if (stance == FigureStance::Crouching) {
    hip = leg * 0.55f;
    legBend = -70;
  }
  const Vec3 hips{0, hip, 0};
  const Vec3 shoulders = hips + Vec3{0, torso, 0};
  parts.push_back({false, Mat4::Pose(hips + Vec3{0, torso * 0.5f, 0}, Quat::Identity(), {w * 0.9f, torso, w * 0.5f})});
  parts.push_back({true, Mat4::Pose(shoulders + Vec3{0, head * 0.6f, 0}, Quat::Identity(), {head, head, head})});
  for (const float side : {-1.0f, 1.0f}) {
    parts.push_back(Limb(hips + Vec3{side * w * 0.22f, 0, 0}, hip / std::cos(legBend * 3.14159265f / 180.0f * 0.5f),
                         limb, legBend * 0.5f + side * swing));
    const float arm = stance == FigureStance::Surrendered ? 180.0f : -side * swing * 0.8f;
    parts.push_back(Limb(shoulders + Vec3{side * (w * 0.45f + limb * 0.5f), 0, 0}, torso * 1.05f, limb * 0.85f, arm));
  }
  if (stance == FigureStance::Lying) {
    // On the back, along the figure's forward axis.
    const Mat4 lie = Mat4::Translation({0, w * 0.3f, 0}) * Mat4::Rotation(Quat::Euler(-90, 0, 0));
    for (FigurePart& p : parts) p.model = lie * p.model;
  }
  return parts;
}

}  // namespace stackup::gl
