#include "apps/stackup/window/FigurePose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"

namespace stackup::gl {

namespace {

constexpr float kPi = mathf::kPi;
// The figure is laid out for a person kFigureHeight tall and kFigureWidth across (the layout
// the hit boxes follow too), then scaled to the capsule.
constexpr float kHeight = kFigureHeight;
constexpr float kWidth = kFigureWidth;
constexpr float kThigh = 0.43f;
constexpr float kShin = 0.42f;

float Rad(float degrees) { return degrees * kPi / 180.0f; }

// Downward at `degrees` from straight down, forward positive.
Vec3 Down(float degrees) { return {0, -std::cos(Rad(degrees)), std::sin(Rad(degrees))}; }

struct Builder {
  std::vector<FigurePart> parts;
  void Segment(const Vec3& a, const Vec3& b, float thickX, float thickZ, FigureRole role) {
    parts.push_back({false, role, SegmentBox(a, b, thickX, thickZ)});
  }
  void Box(const Vec3& centre, const Vec3& size, FigureRole role) {
    parts.push_back({false, role, Mat4::Pose(centre, Quat::Identity(), size)});
  }
  void Ball(const Vec3& centre, float diameter, FigureRole role) {
    parts.push_back({true, role, Mat4::Pose(centre, Quat::Identity(), {diameter, diameter, diameter})});
  }
};

// Where each arm's elbow and hand are, for the right arm (the left mirrors x unless it holds
// the gun's fore-end), in the standing layout.
struct Arms {
  Vec3 rightElbow, rightHand, leftElbow, leftHand;
};

Arms ArmsFor(FigureStance stance, bool armed) {
  if (armed) return {{0.27f, 1.18f, 0.08f}, {0.12f, 1.2f, 0.3f}, {-0.18f, 1.18f, 0.22f}, {0.04f, 1.24f, 0.42f}};
  switch (stance) {
    case FigureStance::Surrendered:
      return {{0.45f, 1.6f, 0}, {0.32f, 1.9f, 0.02f}, {-0.45f, 1.6f, 0}, {-0.32f, 1.9f, 0.02f}};
    case FigureStance::Kneeling:  // wrists together behind the back
      return {{0.27f, 1.15f, -0.1f}, {0.05f, 0.98f, -0.2f}, {-0.27f, 1.15f, -0.1f}, {-0.05f, 0.98f, -0.2f}};
    case FigureStance::Blinded:  // palms over the eyes
      return {{0.3f, 1.28f, 0.12f}, {0.07f, 1.64f, 0.14f}, {-0.3f, 1.28f, 0.12f}, {-0.07f, 1.64f, 0.14f}};
    case FigureStance::Lying:
      return {{0.33f, 1.16f, 0}, {0.42f, 0.92f, 0.02f}, {-0.33f, 1.16f, 0}, {-0.42f, 0.92f, 0.02f}};
    default:
      return {{0.28f, 1.14f, 0}, {0.3f, 0.88f, 0.04f}, {-0.28f, 1.14f, 0}, {-0.3f, 0.88f, 0.04f}};
  }
}

}  // namespace

Mat4 SegmentBox(const Vec3& a, const Vec3& b, float thickX, float thickZ) {
  const Vec3 d = b - a;
  const float length = d.Magnitude();
  const Quat q = length > 1e-5f ? Quat::FromToRotation(Vec3::Up(), d / length) : Quat::Identity();
  return Mat4::Pose((a + b) * 0.5f, q, {thickX, length, thickZ});
}

FigureState FigureStateOf(const Animator* animator) {
  FigureState state;
  if (!animator || !animator->isActiveAndEnabled()) return state;
  const AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
  const std::string_view name = info.name();
  state.stance = StanceOf(name);
  state.moving = StateNameHas(name, "walk") || StateNameHas(name, "run") || StateNameHas(name, "patrol");
  // A movement blend walks only while it is driven off its centre.
  if (!state.moving && StateNameHas(name, "move")) {
    float drive = 0;
    for (const char* axis : {"moveX", "moveY"})
      if (animator->HasParameter(axis)) drive = std::max(drive, std::fabs(animator->GetFloat(axis)));
    state.moving = drive > 0.1f;
  }
  state.phase = info.normalizedTime - std::floor(info.normalizedTime);
  state.armed = state.stance == FigureStance::Standing || state.stance == FigureStance::Crouching;
  return state;
}

std::vector<FigurePart> PoseFigure(const FigureState& state, float height, float width) {
  const FigureStance stance = state.stance;
  const bool armed = state.armed && (stance == FigureStance::Standing || stance == FigureStance::Crouching);
  // Broad capsules get broad shoulders, within reason.
  const float build = std::clamp((width / std::max(height, 0.1f)) / (kWidth / kHeight), 0.75f, 1.3f);
  Builder fig;

  // Legs: hips, knees, ankles; the upper body rides on the hips.
  const StanceHips hips = HipsOf(stance);
  for (const float side : {1.0f, -1.0f}) {
    Vec3 hip{side * kFigureHipX, kFigureHipY, 0}, knee, ankle;
    const bool kneelingLeg = stance == FigureStance::Kneeling || (stance == FigureStance::Crouching && side > 0);
    if (HasFoldedLegs(stance)) {
      const FoldedLeg leg = FoldedLegOf(stance, side);
      hip = leg.hip;
      knee = leg.knee;
      ankle = leg.ankle;
    } else {
      // A stride: the leg in front straight, the one behind bent at the knee.
      const float swing = state.moving ? std::sin(2 * kPi * state.phase + (side > 0 ? 0 : kPi)) : 0.0f;
      const float thigh = 25.0f * swing, bend = 40.0f * std::max(0.0f, -swing);
      knee = hip + Down(thigh) * kThigh;
      ankle = knee + Down(thigh - bend) * kShin;
    }
    fig.Segment(hip, knee, 0.15f, 0.16f, FigureRole::Bottom);
    fig.Segment(knee, ankle, 0.12f, 0.13f, FigureRole::Bottom);
    if (kneelingLeg) fig.Box(ankle + Vec3{0, -0.02f, -0.08f}, {0.1f, 0.08f, 0.2f}, FigureRole::Shoe);
    else fig.Box(ankle + Vec3{0, -0.04f, 0.05f}, {0.1f, 0.08f, 0.25f}, FigureRole::Shoe);
  }

  // Upper body, laid out standing, then moved onto the hips and leant forward about them.
  const float lean = hips.lean;
  auto at = [&](const Vec3& p) { return UpperBodyPoint(stance, p); };
  const Vec3 waist = at({0, 1.03f, 0}), neck = at({0, 1.47f, 0}), chin = at({0, 1.55f, 0});
  fig.parts.push_back({false, FigureRole::Bottom,
                       Mat4::Pose(at({0, 0.97f, 0}), Quat::Euler(lean, 0, 0), {0.34f * build, 0.2f, 0.22f})});
  fig.Segment(waist, neck, 0.42f * build, 0.24f, FigureRole::Top);
  fig.Segment(neck, chin, 0.1f, 0.1f, FigureRole::Skin);
  fig.Ball(at(kFigureHeadCentre), 0.24f, FigureRole::Skin);
  // Hair over the crown and the back of the head: the face shows which way the figure looks.
  fig.Ball(at({0, 1.685f, -0.02f}), 0.235f, FigureRole::Hair);
  const Arms arms = ArmsFor(stance, armed);
  const float shoulderX = 0.23f * build;
  const struct {
    Vec3 shoulder, elbow, hand;
  } sides[] = {{{shoulderX, 1.42f, 0}, arms.rightElbow, arms.rightHand},
               {{-shoulderX, 1.42f, 0}, arms.leftElbow, arms.leftHand}};
  for (const auto& s : sides) {
    fig.Segment(at(s.shoulder), at(s.elbow), 0.11f, 0.11f, FigureRole::Top);
    fig.Segment(at(s.elbow), at(s.hand), 0.09f, 0.09f, FigureRole::Top);
    fig.Ball(at(s.hand), 0.09f, FigureRole::Skin);
  }
  if (armed) {
    // The rifle: stock at the right shoulder's front, muzzle ahead of the fore hand.
    fig.Segment(at({0.1f, 1.26f, 0.1f}), at({0.1f, 1.26f, 0.75f}), 0.05f, 0.1f, FigureRole::Gun);
    fig.Segment(at({0.1f, 1.22f, 0.28f}), at({0.1f, 1.1f, 0.3f}), 0.04f, 0.06f, FigureRole::Gun);
  }

  Mat4 place = Mat4::Scaling({height / kHeight, height / kHeight, height / kHeight});
  if (stance == FigureStance::Lying) {
    // On the back along the figure's forward axis, centred on where it stood, resting on the floor.
    const Mat4 lie = Mat4::Translation(LieDown({})) * Mat4::Rotation(LyingTurn());
    float bottom = 1e9f;
    for (const FigurePart& p : fig.parts)
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) bottom = std::min(bottom, (lie * p.model).TransformPoint({x, y, z}).y);
    place = place * Mat4::Translation({0, -bottom, 0}) * lie;
  }
  for (FigurePart& p : fig.parts) p.model = place * p.model;
  return fig.parts;
}

}  // namespace stackup::gl
