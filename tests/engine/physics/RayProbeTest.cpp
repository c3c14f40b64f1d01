#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RayProbe.h"

namespace stackup::test {
namespace {

// A hall of still scenery along +x, crossed by a tracer-like ray: a 1 m look-ahead moved
// 1.6 m a step along one line.
class RayProbeTest : public PhysicsTest {
 public:
  RayProbeTest() {
    for (int i = 0; i < 12; ++i) {
      const float x = 3.0f + 2.5f * static_cast<float>(i);
      // Panels across the line, every other one offset so some steps miss.
      Box("panel" + std::to_string(i), {x, (i % 2) ? 1.0f : 1.6f, 0.2f}, {0.1f, 0.5f, 2.0f});
      Sphere("ball" + std::to_string(i), {x + 1.2f, 1.3f, (i % 3) - 1.0f}, 0.3f);
    }
    Box("floor", {20, -0.5f, 0}, {60, 1, 10});
    Box("end wall", {34, 2, 0}, {1, 6, 10});
    Steps(12);  // long enough still to be still scenery
  }

  // Steps the look-ahead along the line; before each step `change(step)` may alter the
  // world. Every answer must be Raycast's.
  void Fly(const std::function<void(int)>& change, int steps = 20) {
    for (int step = 0; step < steps; ++step) {
      change(step);
      Steps(1);
      const Vec3 at = kStart + kDirection * (1.6f * static_cast<float>(step));
      const auto along = physics.RaycastAlong(probe, at, kDirection, 1.0f, kMask);
      const auto plain = physics.Raycast(at, kDirection, 1.0f, kMask);
      ASSERT_EQ(along.has_value(), plain.has_value()) << "step " << step;
      if (!plain) continue;
      EXPECT_EQ(along->collider, plain->collider) << "step " << step;
      EXPECT_EQ(along->distance, plain->distance) << "step " << step;
      ++hits;
    }
  }

  // A kinematic box on `layer` that the tests move about.
  GameObject& Mover(const std::string& name, const Vec3& at, int layer) {
    GameObject& o = Object(name, at, {}, layer);
    o.AddComponent<BoxCollider>(Vec3{}, Vec3{0.3f, 0.3f, 0.3f});
    o.AddComponent<Rigidbody>().SetIsKinematic(true);
    return o;
  }

  const Vec3 kStart{0, 1.3f, 0};
  const Vec3 kDirection = Vec3{1, 0.01f, 0.004f}.Normalized();
  static constexpr std::uint32_t kMask = 0b1011;  // layers 0, 1 and 3
  RayProbe probe{40.0f};
  int hits = 0;
};

struct ChangeCase {
  const char* name;
  std::function<void(RayProbeTest&, int)> change;
};

class RayProbeChanges : public RayProbeTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RayProbeChanges, AnswersAsRaycastWhileTheWorldChangesUnderIt) {
  Fly([&](int step) { GetParam().change(*this, step); });
  EXPECT_GE(hits, 4);  // the flight does meet things
}

const ChangeCase kChanges[] = {
    {"NothingChanges", [](RayProbeTest&, int) {}},
    {"NewBoxLandsOnTheLine",
     [](RayProbeTest& hall, int step) {
       if (step == 5) hall.Box("newcomer", {9.4f, 1.33f, 0.03f}, {0.2f, 0.2f, 0.2f});
     }},
    {"StillPanelMovesOffTheLine",
     [](RayProbeTest& hall, int step) {
       if (step == 3) hall.world.Find("panel3")->transform().SetPosition({10.5f, 5, 0.2f});
     }},
    {"StillPanelSwitchedOff",
     [](RayProbeTest& hall, int step) {
       if (step == 4) hall.world.Find("panel4")->GetComponent<Collider>()->SetEnabled(false);
     }},
    {"StillBallLeavesTheMask",
     [](RayProbeTest& hall, int step) {
       if (step == 2) hall.world.Find("ball2")->SetLayer(2);
     }},
    // Something that moves crosses the line ahead of the ray, a little each step.
    {"BodyCrossesTheLine",
     [](RayProbeTest& hall, int step) {
       if (step == 0) hall.Mover("crosser", {16.2f, 1.4f, -2.0f}, 0);
       hall.world.Find("crosser")->transform().SetPosition({16.2f, 1.4f, -2.0f + 0.2f * static_cast<float>(step)});
     }},
    {"BodyJumpsOntoTheLine",
     [](RayProbeTest& hall, int step) {
       if (step == 0) hall.Mover("jumper", {14.0f, 8.0f, 0.0f}, 1);
       if (step == 6) hall.world.Find("jumper")->transform().SetPosition({14.0f, 1.42f, 0.06f});
     }},
    {"BallJoinsTheMask",
     [](RayProbeTest& hall, int step) {
       if (step == 0) hall.world.Find("ball6")->SetLayer(5);
       if (step == 9) hall.world.Find("ball6")->SetLayer(3);
     }},
};

std::string ChangeName(const ::testing::TestParamInfo<ChangeCase>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Changes, RayProbeChanges, ::testing::ValuesIn(kChanges), ChangeName);

TEST_F(RayProbeTest, GathersTheStillSceneryOncePerFlight) {
  Fly([](int) {});
  EXPECT_EQ(probe.gathers(), 1u);
  // The same line again (a gun held still) reuses it.
  Fly([](int) {}, 3);
  EXPECT_EQ(probe.gathers(), 1u);
}

// What moves is gathered again only when something of the searched layers came, went or moved:
// hostiles walking about on other layers leave a tracer's gathering alone.
TEST_F(RayProbeTest, GathersWhatMovesAgainOnlyWhenItsLayersChange) {
  GameObject& outside = Mover("walker", {8.0f, 1.4f, 0.0f}, 2);  // layer 2: not searched
  GameObject& inside = Mover("prop", {30.0f, 5.0f, 0.0f}, 3);
  Steps(1);
  const Vec3 at = kStart + kDirection * 2.0f;
  auto step = [&]() {
    Steps(1);
    const auto along = physics.RaycastAlong(probe, at, kDirection, 1.0f, kMask);
    const auto plain = physics.Raycast(at, kDirection, 1.0f, kMask);
    ASSERT_EQ(along.has_value(), plain.has_value());
    if (plain) {
      EXPECT_EQ(along->collider, plain->collider);
    }
  };
  step();
  ASSERT_EQ(probe.movingGathers(), 1u);
  for (int i = 0; i < 5; ++i) {
    outside.transform().SetPosition({8.0f + 0.1f * static_cast<float>(i), 1.4f, 0.0f});
    step();
  }
  EXPECT_EQ(probe.movingGathers(), 1u) << "another layer moved";
  inside.transform().SetPosition({30.0f, 5.0f, 0.001f});
  step();
  EXPECT_EQ(probe.movingGathers(), 2u) << "a searched layer moved, however little";
  step();
  EXPECT_EQ(probe.movingGathers(), 2u);
  EXPECT_EQ(probe.gathers(), 1u) << "the still scenery stood";
}

TEST_F(RayProbeTest, GathersAgainWhenTheRayIsNoLongerOnTheLine) {
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float length;
    std::uint64_t gathers;
  };
  const Vec3 up = Cross(kDirection, Vec3{0, 0, 1}).Normalized();
  const Vec3 mid = kStart + kDirection * 10.0f;
  const Vec3 nudged{kDirection.x, std::nextafter(kDirection.y, 1.0f), kDirection.z};
  const std::vector<Case> cases = {
      {"further along", mid, kDirection, 1.0f, 1},
      {"4.9 mm off the line", mid + up * 4.9e-3f, kDirection, 1.0f, 1},
      {"5.1 mm off the line", mid + up * 5.1e-3f, kDirection, 1.0f, 2},
      {"behind its start", kStart - kDirection * 0.01f, kDirection, 1.0f, 2},
      {"reaching past what was gathered", kStart + kDirection * 39.5f, kDirection, 1.0f, 2},
      {"ending short of what was gathered", kStart + kDirection * 38.5f, kDirection, 1.0f, 1},
      {"turned by one step of a float", mid, nudged, 1.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RayProbe p{40.0f};
    physics.RaycastAlong(p, kStart, kDirection, 1.0f, kMask);
    ASSERT_EQ(p.gathers(), 1u);
    const auto along = physics.RaycastAlong(p, c.origin, c.direction, c.length, kMask);
    const auto plain = physics.Raycast(c.origin, c.direction, c.length, kMask);
    EXPECT_EQ(p.gathers(), c.gathers);
    ASSERT_EQ(along.has_value(), plain.has_value());
    if (plain) {
      EXPECT_EQ(along->collider, plain->collider);
    }
  }
}

TEST_F(RayProbeTest, GathersAgainWhenTheStillSceneryIsRebuilt) {
  physics.RaycastAlong(probe, kStart, kDirection, 1.0f, kMask);
  Box("settler", {1.0f, 1.31f, 0.0f}, {0.2f, 0.2f, 0.2f});
  Steps(12);  // settles into the still scenery
  const auto hit = physics.RaycastAlong(probe, kStart, kDirection, 1.0f, kMask);
  EXPECT_EQ(probe.gathers(), 2u);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "settler");
}

TEST_F(RayProbeTest, ARayWithinTheSlackStillHitsWhatItTouches) {
  // A box whose underside sits 4.5 mm above the line: the line misses it, a ray 4.9 mm
  // above the line (close enough to reuse the gathering) goes into it.
  const Vec3 start{0, 1.3f, 3.5f}, along{1, 0, 0};
  Box("lid", start + Vec3{1.0f, 4.5e-3f + 0.05f, 0}, {1.0f, 0.1f, 0.1f});
  Steps(12);
  ASSERT_FALSE(physics.RaycastAlong(probe, start, along, 1.5f, kMask).has_value());
  const auto hit = physics.RaycastAlong(probe, start + Vec3{0, 4.9e-3f, 0}, along, 1.5f, kMask);
  EXPECT_EQ(probe.gathers(), 1u);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "lid");
}

}  // namespace
}  // namespace stackup::test
