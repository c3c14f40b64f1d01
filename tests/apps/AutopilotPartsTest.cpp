// The autopilot's parts on their own: the look drag that turns a view toward a point (capped
// per frame, scaled by the sensitivity), the stick toward a point in the body's frame, and
// which hostiles it counts as seen, and the tap on a door ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/stackup/Interaction.h"
#include "apps/stackup/LookAxes.h"
#include "apps/stackup/NavSteering.h"
#include "apps/stackup/Targeting.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyAI.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

TEST(AutopilotLook, TheDragTurnsTowardThePointAtMostAStepAFrame) {
  struct Case {
    Vec3 forward, direction;
    float sensitivity, maxStep;
    Vec2 drag;
  };
  const Case cases[] = {
      // 10° to the right at sensitivity 0.3: 10 / 0.3 of drag, under the step.
      {{0, 0, 1}, {std::sin(0.17453293f), 0, std::cos(0.17453293f)}, 0.3f, 15.0f, {10.0f / 0.3f, 0}},
      // Straight behind: the full step, to the right.
      {{0, 0, 1}, {0, 0, -1}, 0.5f, 4.0f, {8.0f, 0}},
      // 90° right and 45° up, capped at 4° on each axis.
      {{0, 0, 1}, {1, 1.41421356f, 0}, 1.0f, 4.0f, {4.0f, 4.0f}},
      // Looking down 30° at a level point ahead: pitch up by the difference.
      {{0, -0.5f, 0.8660254f}, {0, 0, 1}, 0.3f, 45.0f, {0, 30.0f / 0.3f}},
      // Across the ±180° seam: from heading 170° to -170° is 20° to the right, not 340° left.
      {{std::sin(2.9670597f), 0, std::cos(2.9670597f)}, {std::sin(-2.9670597f), 0, std::cos(-2.9670597f)}, 1.0f, 45.0f,
       {20.0f, 0}},
      // A pad that does nothing at sensitivity 0.
      {{0, 0, 1}, {1, 0, 0}, 0.0f, 4.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    const Vec2 d = LookDragToward(c.forward, c.direction, c.sensitivity, c.sensitivity, c.maxStep);
    EXPECT_NEAR(d.x, c.drag.x, 1e-3f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_NEAR(d.y, c.drag.y, 1e-3f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
  }
}

TEST(AutopilotLook, StickPointsAtTheGoalInTheBodysFrame) {
  struct Case {
    Vec3 from, to, forward, right;
    Vec2 stick;
  };
  const Case cases[] = {
      {{0, 1, 0}, {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1}},             // ahead
      {{0, 1, 0}, {3, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0}},             // to the right
      {{0, 1, 0}, {0, 0, 5}, {1, 0, 0}, {0, 0, -1}, {-1, 0}},           // facing +x, the goal is on the left
      {{2, 0, 2}, {2.03f, 0, 2.03f}, {0, 0, 1}, {1, 0, 0}, {0, 0}},     // inside 5 cm: let go
  };
  for (const Case& c : cases) {
    const Vec2 s = StickToward(c.from, c.to, c.forward, c.right);
    EXPECT_NEAR(s.x, c.stick.x, 1e-5f);
    EXPECT_NEAR(s.y, c.stick.y, 1e-5f);
  }
}

TEST(AutopilotLook, TrapsNearerThanTheirDistancePushTheWalkAside) {
  struct Case {
    std::vector<Vec3> traps;
    Vec2 stick;     // before
    Vec2 expected;  // after
  };
  const Vec3 at{0, 1, 0}, forward{0, 0, 1}, right{1, 0, 0};
  const Case cases[] = {
      {{}, {0, 1}, {0, 1}},                                // nothing near
      {{{0, 0, 2.5f}}, {0, 1}, {0, 1}},                    // exactly at the distance: no push
      {{{1.25f, 0, 0}}, {0, 1}, {-0.5f / std::sqrt(1.25f), 1 / std::sqrt(1.25f)}},  // half-way, on the right: half a push left
      {{{0, 5, 1}}, {0, 0}, {0, -0.6f}},                   // height does not count: 1 m ahead pushes back by 0.6
      {{{-1, 0, 0}, {1, 0, 0}}, {0, 1}, {0, 1}},           // one each side: the pushes cancel
  };
  for (const Case& c : cases) {
    const Vec2 s2 = StickAwayFrom(at, forward, right, c.traps, 2.5f, c.stick);
    EXPECT_NEAR(s2.x, c.expected.x, 1e-5f) << c.traps.size();
    EXPECT_NEAR(s2.y, c.expected.y, 1e-5f) << c.traps.size();
  }
}

TEST(AutopilotLook, NoHeadwayIsCountedFromTheLastThirtyCentimetres) {
  NavSteering steer;
  steer.SetGoal({10, 0, 0});
  steer.NoteProgress({0, 0, 0}, 1.0);
  steer.NoteProgress({0.29f, 0, 0}, 2.0);
  EXPECT_DOUBLE_EQ(steer.stuckFor(3.0), 2.0) << "0.29 m is no headway";
  steer.NoteProgress({0.31f, 0, 0}, 3.0);
  EXPECT_DOUBLE_EQ(steer.stuckFor(3.5), 0.5);
  // Without a mesh it walks straight at the goal.
  EXPECT_EQ(steer.NextPoint(nullptr, {0, 0, 0}, 4.0), (Vec3{10, 0, 0}));
  EXPECT_TRUE(steer.Arrived({9.5f, 3, 0}, 0.6f)) << "height does not count";
  EXPECT_FALSE(steer.Arrived({9.4f, 0, 0}, 0.6f));
}

class AutopilotSight : public test::WorldTest {
 protected:
  void SetUp() override {
    world.Install(std::make_unique<PhysicsWorld>(world));
    GameObject& eye = world.CreateObject("Eye");
    eye.transform().SetPosition({0, 1.6f, 0});
    cam = &eye.AddComponent<Camera>();
    cam->farClipPlane = 25.0f;
  }
  GameObject& Hostile(const Vec3& at) {
    GameObject& o = world.CreateObject("EnemySMG");
    o.SetTag("enemy");
    o.transform().SetPosition(at);
    o.AddComponent<EnemyAI>();
    o.AddComponent<BoxCollider>(Vec3{0, 0.9f, 0}, Vec3{0.6f, 1.8f, 0.6f});
    return o;
  }
  void Wall(const Vec3& at) {
    GameObject& w = world.CreateObject("Wall");
    w.SetLayer(3);
    w.transform().SetPosition(at);
    w.AddComponent<BoxCollider>(Vec3{}, Vec3{4, 4, 0.2f});
  }
  Camera* cam = nullptr;
};

TEST_F(AutopilotSight, SeenInTheFieldAndRangeWithNothingSolidBetween) {
  GameObject& open = Hostile({2, 0, 10});
  GameObject& hidden = Hostile({-6, 0, 10});
  GameObject& behind = Hostile({0, 0, -5});
  GameObject& far = Hostile({0, 0, 24.5f});  // chest 24.5 m away: inside 25 m
  GameObject& tooFar = Hostile({0, 0, 25.2f});
  Wall({-4, 1.5f, 6});  // across the line to the hidden one, 6 m out
  Frames(1);
  const std::uint32_t solids = 1u << 3;
  PhysicsWorld* physics = world.Get<PhysicsWorld>();
  EXPECT_TRUE(Targeting::Sees(physics, *cam, open, solids));
  EXPECT_FALSE(Targeting::Sees(physics, *cam, hidden, solids)) << "behind the wall";
  EXPECT_TRUE(Targeting::Sees(physics, *cam, hidden, 0)) << "the wall is not in the mask";
  EXPECT_FALSE(Targeting::Sees(physics, *cam, behind, solids)) << "out of the field of view";
  EXPECT_TRUE(Targeting::Sees(physics, *cam, far, solids));
  EXPECT_FALSE(Targeting::Sees(physics, *cam, tooFar, solids)) << "past the view distance";

  Targeting targeting;
  EXPECT_EQ(targeting.Pick(world, *cam, solids, 1.0), &open) << "the nearest seen";
  // A dead hostile (its EnemyAI off) is no target; the next nearest seen is.
  open.GetComponent<EnemyAI>()->SetEnabled(false);
  EXPECT_EQ(targeting.Pick(world, *cam, solids, 2.0), &far);
  targeting.Ignore(far, 5.0);
  EXPECT_EQ(targeting.Pick(world, *cam, solids, 3.0), nullptr) << "left alone until 5 s";
  EXPECT_EQ(targeting.Pick(world, *cam, solids, 5.0), &far);
}

TEST_F(AutopilotSight, ADoorInReachAheadIsTappedInTheMiddleOfTheView) {
  GameObject& door = world.CreateObject("door_lobby_security");
  door.SetLayer(12);
  door.transform().SetPosition({0, 1.6f, 2.4f});
  door.AddComponent<BoxCollider>(Vec3{}, Vec3{1.2f, 2.2f, 0.05f});
  Frames(1);
  PhysicsWorld* physics = world.Get<PhysicsWorld>();
  const std::uint32_t doors = 1u << 12;
  struct Case {
    float reach;
    std::uint32_t mask;
    double now;
    bool taps;
  };
  // The leaf's near face is 2.375 m away; taps come at least 0.25 s apart.
  const Case cases[] = {{2.5f, doors, 10.0, true}, {2.5f, doors, 10.2, false}, {2.5f, doors, 10.25, true},
                        {2.3f, doors, 20.0, false}, {2.5f, 1u << 3, 30.0, false}};
  Interaction tap;
  for (const Case& c : cases) {
    ScriptedInputSource keys;
    EXPECT_EQ(tap.TapAhead(keys, physics, *cam, c.mask, c.reach, c.now), c.taps) << c.now;
    InputFrame frame;
    keys.Sample(0.0, frame);
    EXPECT_EQ(frame.key(KeyCode::Mouse0), c.taps) << c.now;
    if (c.taps) {
      EXPECT_EQ(frame.pointer, (Vec2{960, 540})) << "the middle of a 1920 x 1080 screen";
    }
  }
}

}  // namespace
}  // namespace stackup
