// Characters' figures: the stance each animator state asks for, and that each stance has the
// shape it names (a crouch is lower than a stand, hands up reach above the head, a downed
// figure lies flat).
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/stackup/window/FigurePose.h"

namespace stackup::test {
namespace {

using gl::FigureStance;

// Highest point of the figure's parts (each a unit box or sphere before its model matrix).
float Top(const std::vector<gl::FigurePart>& parts) {
  float top = -1e9f;
  for (const gl::FigurePart& p : parts)
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) top = std::max(top, p.model.TransformPoint({x, y, z}).y);
  return top;
}

float Bottom(const std::vector<gl::FigurePart>& parts) {
  float bottom = 1e9f;
  for (const gl::FigurePart& p : parts)
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) bottom = std::min(bottom, p.model.TransformPoint({x, y, z}).y);
  return bottom;
}

TEST(FigurePose, EachStateNameGivesItsStance) {
  const struct {
    const char* state;
    FigureStance stance;
  } cases[] = {
      {"Idle", FigureStance::Standing},        {"Walk", FigureStance::Standing},
      {"CrouchIdle", FigureStance::Crouching}, {"TakeCover", FigureStance::Crouching},
      {"Surrender", FigureStance::Surrendered}, {"HandsUp", FigureStance::Surrendered},
      {"Downed", FigureStance::Lying},         {"Dead", FigureStance::Lying},
      {"", FigureStance::Standing},
  };
  for (const auto& c : cases) EXPECT_EQ(gl::StanceOf(c.state), c.stance) << c.state;
}

TEST(FigurePose, EachStanceHasTheShapeItNames) {
  const float h = 1.8f, w = 0.6f;
  auto pose = [&](FigureStance stance) { return gl::PoseFigure({stance, false, 0, true}, h, w); };
  const auto standing = pose(FigureStance::Standing);
  const auto crouching = pose(FigureStance::Crouching);
  const auto surrendered = pose(FigureStance::Surrendered);
  const auto lying = pose(FigureStance::Lying);
  EXPECT_NEAR(Top(standing), h, 0.1f * h);
  EXPECT_NEAR(Bottom(standing), 0.0f, 0.05f);
  EXPECT_LT(Top(crouching), 0.8f * Top(standing));
  EXPECT_GT(Top(surrendered), Top(standing) + 0.1f) << "the hands are not above the head";
  EXPECT_LT(Top(lying), 0.5f);
  EXPECT_GT(Bottom(lying), -0.05f) << "a downed figure sinks into the floor";
}

}  // namespace
}  // namespace stackup::test
