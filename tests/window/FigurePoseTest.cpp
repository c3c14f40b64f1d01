// Characters' figures: the stance each animator state asks for, and that each stance has the
// shape it names (a crouch is lower than a stand, hands up reach above the head, a downed
// figure lies flat).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "apps/stackup/window/FigurePose.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup::test {
namespace {

using gl::FigureStance;

// Highest point of the figure's parts (each a unit box or sphere before its model matrix).
float Top(const std::vector<gl::FigurePart>& parts) {
  // Starts below any real corner, so the first part replaces it; an empty list returns -1e9. All
  // eight corners are transformed because a rotated part may have any of them on top. For a sphere
  // the corners lie outside the surface, so the result is an upper bound.
  float top = -1e9f;
  for (const gl::FigurePart& p : parts)
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) top = std::max(top, p.model.TransformPoint({x, y, z}).y);
  return top;
}

float Bottom(const std::vector<gl::FigurePart>& parts) {
  // Mirror of Top: starts high and takes the minimum, so for spheres it may lie a little below the
  // real surface.
  float bottom = 1e9f;
  for (const gl::FigurePart& p : parts)
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) bottom = std::min(bottom, p.model.TransformPoint({x, y, z}).y);
  return bottom;
}

// Longer names matter here: "Surrender_Handcuff" kneels although it begins with "Surrender", while
// "TakeCoverLeft" crouches like "TakeCover". An empty name falls back to standing.
TEST(FigurePose, EachStateNameGivesItsStance) {
  const struct {
    const char* state;
    FigureStance stance;
  } cases[] = {
      {"Idle", FigureStance::Standing},        {"Walk", FigureStance::Standing},
      {"CrouchIdle", FigureStance::Crouching}, {"TakeCover", FigureStance::Crouching},
      {"Surrender", FigureStance::Surrendered}, {"HandsUp", FigureStance::Surrendered},
      {"Downed", FigureStance::Lying},         {"Dead", FigureStance::Lying},
      {"Surrender_Handcuff", FigureStance::Kneeling}, {"Handcuffed", FigureStance::Kneeling},
      {"TakeCoverLeft", FigureStance::Crouching}, {"Shoot", FigureStance::Standing},
      {"Flashed", FigureStance::Blinded},
      {"", FigureStance::Standing},
  };
  for (const auto& c : cases) EXPECT_EQ(gl::StanceOf(c.state), c.stance) << c.state;
}

TEST(FigurePose, EachStanceHasTheShapeItNames) {
  const float h = 1.8f, w = 0.6f;
  // Every stance is posed armed and at the same height and width, so the stance alone accounts for
  // the differences measured below.
  auto pose = [&](FigureStance stance) { return gl::PoseFigure({stance, false, 0, true}, h, w); };
  const auto standing = pose(FigureStance::Standing);
  const auto crouching = pose(FigureStance::Crouching);
  const auto surrendered = pose(FigureStance::Surrendered);
  const auto lying = pose(FigureStance::Lying);
  // The tolerance is a tenth of the height: 1.8 m allows a top from 1.62 to 1.98 m.
  EXPECT_NEAR(Top(standing), h, 0.1f * h);
  EXPECT_NEAR(Bottom(standing), 0.0f, 0.05f);
  // Compared with the measured standing top rather than h, so the check follows the figure's real
  // proportions.
  EXPECT_LT(Top(crouching), 0.8f * Top(standing));
  EXPECT_GT(Top(surrendered), Top(standing) + 0.1f) << "the hands are not above the head";
  EXPECT_LT(Top(lying), 0.5f);
  // Needed beside the height limit above, which a figure sunk into the floor would also meet.
  EXPECT_NEAR(Bottom(lying), 0.0f, 0.01f) << "a downed figure floats or sinks into the floor";
  const auto kneeling = pose(FigureStance::Kneeling);
  EXPECT_LT(Top(kneeling), 0.8f * Top(standing));
  EXPECT_NEAR(Bottom(kneeling), 0.0f, 0.05f);
  // Scaled to its capsule: a 2 m figure is 2 m tall.
  EXPECT_NEAR(Top(gl::PoseFigure({}, 2.0f, w)), 2.0f, 0.1f);
}

// The pieces of `role` in a pose.
int Count(const std::vector<gl::FigurePart>& parts, gl::FigureRole role) {
  return static_cast<int>(std::count_if(parts.begin(), parts.end(), [&](const gl::FigurePart& p) { return p.role == role; }));
}

// A gun needs both an armed figure and a stance with free hands: the same armed flag that shows it
// standing must not show it surrendered, kneeling, lying or blinded.
TEST(FigurePose, TheGunIsInTheHandsOnlyOfAStandingOrCrouchingArmedFigure) {
  const struct {
    FigureStance stance;
    bool armed;
    bool gun;
  } cases[] = {{FigureStance::Standing, true, true},     {FigureStance::Crouching, true, true},
               {FigureStance::Standing, false, false},   {FigureStance::Surrendered, true, false},
               {FigureStance::Kneeling, true, false},    {FigureStance::Lying, true, false},
               {FigureStance::Blinded, true, false}};
  for (const auto& c : cases) {
    const auto parts = gl::PoseFigure({c.stance, false, 0, c.armed}, 1.8f, 0.6f);
    // Only presence is checked, so the gun may be made of any number of parts.
    EXPECT_EQ(Count(parts, gl::FigureRole::Gun) > 0, c.gun) << static_cast<int>(c.stance);
    // The same four skin parts are expected in every case, so leaving out the gun must not take
    // the hands with it.
    EXPECT_EQ(Count(parts, gl::FigureRole::Skin), 4) << "head, neck and two hands";
  }
}

// In the movement state the figure walks only when an axis passes 0.1 in either direction. The
// axes are judged separately: (0.1, -0.1) has a length of about 0.14 and still counts as centred,
// while (0.11, 0) moves.
TEST(FigurePose, AMovementBlendWalksOnlyWhileDrivenOffCentre) {
  World world;
  world.Install(std::make_unique<AnimatorSystem>(world));
  std::shared_ptr<const AnimatorController> graph;
  // Parsing must succeed before going on, since the animator below is built from this graph.
  ASSERT_TRUE(AnimatorController::Parse(
      R"({"name": "Body", "parameters": [{"name": "moveX", "type": "float"}, {"name": "moveY", "type": "float"}],
          "layers": [{"name": "Base", "default": "Movement", "states": [{"name": "Movement", "length": 1, "loop": true},
                     {"name": "Walk", "length": 1, "loop": true}]}]})",
      "body.json", graph));
  GameObject& o = world.CreateObject("Body");
  Animator& a = o.AddComponent<Animator>(graph);
  // Lets the animator system run once before any state is read.
  world.Step(1.0f / 60);
  const struct {
    float x, y;
    bool moving;
  } cases[] = {{0, 0, false}, {0.1f, -0.1f, false}, {0.11f, 0, true}, {0, -0.5f, true}};
  for (const auto& c : cases) {
    // No step follows these calls, so the figure's state has to reflect the parameters as they are
    // at the moment it is asked for.
    a.SetFloat("moveX", c.x);
    a.SetFloat("moveY", c.y);
    EXPECT_EQ(gl::FigureStateOf(&a).moving, c.moving) << c.x << ", " << c.y;
  }
  // A null animator is valid input and gives a figure that does not move.
  EXPECT_FALSE(gl::FigureStateOf(nullptr).moving);
  a.Play("Walk");
  // The played state is taken up during a step, so reading it straight after Play would be too
  // early.
  world.Step(1.0f / 60);
  a.SetFloat("moveX", 0);
  EXPECT_TRUE(gl::FigureStateOf(&a).moving) << "a walk state walks";
  EXPECT_EQ(gl::FigureStateOf(&a).stance, FigureStance::Standing);
  EXPECT_TRUE(gl::FigureStateOf(&a).armed);
}

}  // namespace
}  // namespace stackup::test
