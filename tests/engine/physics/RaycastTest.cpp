/*
 * Checks ray queries against shapes whose answers can be worked out by hand, then against random
 * rays, moving scenery, broken transforms, invalid arguments and layer changes. The table of cases
 * describes each ray in the shape's own frame, and one test turns it into world space. Later tests
 * follow colliders through their life: new, settled, moved, removed or given another layer.
 * Several of them depend on when a change becomes visible to queries, so the order of moves, steps
 * and queries in them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "PhysicsFixture.h"

namespace stackup::test {
namespace {

// Far from the origin on purpose: float positions there lose the most.
const Vec3 kFar{400, 20, -300};

// One ray against one shape. When hit is false, the point, normal and distance are not looked at.
struct RayCase {
  const char* name;
  // Builds the shape at pose (kFar, rot) and returns its collider.
  std::function<Collider&(PhysicsTest&, const Quat&)> build;
  Quat rot;
  // In the shape's local frame:
  Vec3 origin, dir;
  float maxDistance;
  bool hit;
  Vec3 point, normal;
  float distance;
  Vec3 altNormal{};  // an edge hit may report either face
};

// The faces are at x = 1, y = 0.5 and z = 2 and their negatives, so a ray from x = -5 meets the
// box after 4 m.
Collider& MakeBox(PhysicsTest& t, const Quat& r) { return t.Box("box", kFar, {2, 1, 4}, r); }
Collider& MakeSphere(PhysicsTest& t, const Quat& r) {
  // Built by hand because the fixture's Sphere takes no rotation.
  GameObject& go = t.world.CreateObject("sphere");
  go.transform().SetPositionAndRotation(kFar, r);
  return go.AddComponent<SphereCollider>(Vec3{}, 1.5f);
}
// The tips are 1.5 m from the centre along local y, and the sides 0.5 m from the axis.
Collider& MakeCapsule(PhysicsTest& t, const Quat& r) { return t.Capsule("capsule", kFar, 0.5f, 3.0f, 1, r); }
Collider& MakeMesh(PhysicsTest& t, const Quat& r, bool convex) {
  GameObject& go = t.world.CreateObject(convex ? "hull" : "mesh");
  go.transform().SetPositionAndRotation(kFar, r);
  // Puts the faces of the unit cube at 1 and -1.
  go.transform().SetLocalScale({2, 2, 2});
  return go.AddComponent<MeshCollider>(CubeMesh(), convex);
}

class RaycastShapes : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// The tolerance of 1e-4 is tight here: near 400, neighbouring floats are already about 3e-5 apart.
TEST_P(RaycastShapes, HitPointNormalAndDistanceAreExact) {
  const RayCase& c = GetParam();
  Collider& col = c.build(*this, c.rot);
  // Points are rotated and then moved to kFar; directions and normals are only rotated. Distances
  // need no change, as the pose has no scale.
  const Vec3 origin = kFar + c.rot * c.origin;
  const Vec3 dir = c.rot * c.dir;
  auto hit = physics.Raycast(origin, dir, c.maxDistance);
  // Has to stop the test on a mismatch, because the lines below read from the hit.
  ASSERT_EQ(hit.has_value(), c.hit);
  if (!c.hit) return;
  EXPECT_EQ(hit->collider, &col);
  const Vec3 p = kFar + c.rot * c.point;
  EXPECT_NEAR(hit->point.x, p.x, 1e-4f);
  EXPECT_NEAR(hit->point.y, p.y, 1e-4f);
  EXPECT_NEAR(hit->point.z, p.z, 1e-4f);
  EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  const Vec3 n = c.rot * c.normal;
  // A zero altNormal means that the case has no second answer. Only BoxAcrossEdge sets one, as its
  // ray meets the edge between the -x and +y faces.
  const bool alt = c.altNormal.SqrMagnitude() > 0 && Distance(hit->normal, c.rot * c.altNormal) < 1e-4f;
  EXPECT_TRUE(Distance(hit->normal, n) < 1e-4f || alt) << "normal " << hit->normal.x << " " << hit->normal.y << " "
                                                       << hit->normal.z << " expected " << n.x << " " << n.y << " " << n.z;
}

const float kS2 = std::sqrt(2.0f);
const Quat kBoxRot = Quat::Euler(10, 30, 5);
const Quat kTilt = Quat::Euler(20, 45, 0);
// Fixes the convex flag, so that both kinds of mesh fit the build signature of RayCase.
auto hull = [](PhysicsTest& t, const Quat& r) -> Collider& { return MakeMesh(t, r, true); };
auto mesh = [](PhysicsTest& t, const Quat& r) -> Collider& { return MakeMesh(t, r, false); };

// CapsuleEndOblique comes down at x = 0.3 on a cap of radius 0.5 centred at y = 1. The cap is
// sqrt(0.25 - 0.09) = 0.4 high there, so the hit is at y = 1.4, 3.6 m below the start, and the
// normal is (0.3, 0.4) / 0.5 = (0.6, 0.8). A ray that starts inside a shape, or on the box's
// surface going inward, reports no hit. A ray that just touches the sphere does count.
INSTANTIATE_TEST_SUITE_P(
    Primitives, RaycastShapes,
    ::testing::Values(
        RayCase{"BoxFace", MakeBox, kBoxRot, {-5, 0.2f, 0.3f}, {1, 0, 0}, 100, true, {-1, 0.2f, 0.3f}, {-1, 0, 0}, 4},
        RayCase{"BoxTop", MakeBox, kBoxRot, {0.3f, 3, -1.5f}, {0, -1, 0}, 100, true, {0.3f, 0.5f, -1.5f}, {0, 1, 0}, 2.5f},
        RayCase{"BoxAlongEdge", MakeBox, Quat{}, {-5, 0.5f, 2}, {1, 0, 0}, 100, true, {-1, 0.5f, 2}, {-1, 0, 0}, 4},
        RayCase{"BoxAcrossEdge", MakeBox, Quat{}, {-3, 2.5f, 0}, {1 / kS2, -1 / kS2, 0}, 100, true, {-1, 0.5f, 0},
                {-1, 0, 0}, 2 * kS2, {0, 1, 0}},
        RayCase{"BoxJustAboveTop", MakeBox, Quat{}, {-5, 0.5001f, 0}, {1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"BoxFromInside", MakeBox, kBoxRot, {0, 0, 0}, {1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"BoxFromItsSurfaceInward", MakeBox, kBoxRot, {-1, 0.2f, 0.3f}, {1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"BoxBehind", MakeBox, kBoxRot, {-5, 0, 0}, {-1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"BoxShortOfReach", MakeBox, kBoxRot, {-5, 0.2f, 0.3f}, {1, 0, 0}, 3.99f, false, {}, {}, 0},
        RayCase{"BoxJustInReach", MakeBox, kBoxRot, {-5, 0.2f, 0.3f}, {1, 0, 0}, 4.001f, true, {-1, 0.2f, 0.3f}, {-1, 0, 0}, 4},
        RayCase{"SphereFront", MakeSphere, Quat{}, {-10, 0, 0}, {1, 0, 0}, 100, true, {-1.5f, 0, 0}, {-1, 0, 0}, 8.5f},
        RayCase{"SphereTangent", MakeSphere, Quat{}, {-10, 1.5f, 0}, {1, 0, 0}, 100, true, {0, 1.5f, 0}, {0, 1, 0}, 10},
        RayCase{"SphereJustPast", MakeSphere, Quat{}, {-10, 1.5002f, 0}, {1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"SphereFromInside", MakeSphere, Quat{}, {0.5f, 0, 0}, {1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"CapsuleSide", MakeCapsule, kTilt, {-5, 0.7f, 0}, {1, 0, 0}, 100, true, {-0.5f, 0.7f, 0}, {-1, 0, 0}, 4.5f},
        RayCase{"CapsuleEnd", MakeCapsule, kTilt, {0, 5, 0}, {0, -1, 0}, 100, true, {0, 1.5f, 0}, {0, 1, 0}, 3.5f},
        RayCase{"CapsuleEndOblique", MakeCapsule, kTilt, {0.3f, 5, 0}, {0, -1, 0}, 100, true, {0.3f, 1.4f, 0},
                {0.6f, 0.8f, 0}, 3.6f},
        RayCase{"CapsuleFromInside", MakeCapsule, kTilt, {0, 1.2f, 0}, {0, 1, 0}, 100, false, {}, {}, 0},
        RayCase{"ConvexMeshFace", hull, kTilt, {-5, 0.3f, 0.2f}, {1, 0, 0}, 100, true, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 4},
        RayCase{"ConvexMeshFromInside", hull, kTilt, {0, 0, 0}, {1, 0, 0}, 100, false, {}, {}, 0},
        RayCase{"MeshFrontFace", mesh, kTilt, {-5, 0.3f, 0.2f}, {1, 0, 0}, 100, true, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 4},
        RayCase{"MeshBackFacesUnseen", mesh, kTilt, {0, 0, 0}, {1, 0, 0}, 100, false, {}, {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Random rays at shapes far from the origin: every reported point lies on the surface and
// on the ray to within 1e-4 m.
TEST_F(PhysicsTest, RandomRaysLandOnTheSurface) {
  const Quat rot = Quat::Euler(17, 41, -23);
  Box("box", kFar, {1.3f, 0.7f, 2.9f}, rot);
  Sphere("sphere", kFar + Vec3{6, 0, 0}, 0.8f);
  Capsule("capsule", kFar + Vec3{-6, 0, 0}, 0.4f, 2.2f, 2, rot);
  // The fixed seed repeats the same rays on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int hits[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    const int target = i % 3;
    const Vec3 centre = kFar + Vec3{target == 1 ? 6.f : (target == 2 ? -6.f : 0.f), 0, 0};
    // Starts on a sphere of 5 m around the target and aims at a random point near its centre. Some
    // of these rays miss, which the loop allows.
    const Vec3 from = centre + Vec3{u(rng), u(rng), u(rng)}.Normalized() * 5.0f;
    const Vec3 to = centre + Vec3{u(rng), u(rng), u(rng)} * 1.2f;
    const Vec3 dir = (to - from).Normalized();
    auto hit = physics.Raycast(from, dir, 20);
    if (!hit) continue;
    const Vec3 onRay = from + dir * hit->distance;
    ASSERT_LT(Distance(onRay, hit->point), 1e-4f);
    const std::string name = hit->collider->gameObject().name();
    const Vec3 at = hit->collider->transform().position();  // a ray may meet another shape first
    // Undoes the rotation shared by the box and the capsule. The sphere has none, but its check
    // uses only the distance.
    const Vec3 local = rot.Inverse() * (hit->point - at);
    if (name == "box") {
      ++hits[0];
      const Vec3 he{0.65f, 0.35f, 1.45f};
      // The largest overshoot over the three axes is 0 on the surface, negative inside and
      // positive outside. Taking abs afterwards rejects points that are too deep as well as those
      // too far out.
      const float out = std::max({std::abs(local.x) - he.x, std::abs(local.y) - he.y, std::abs(local.z) - he.z});
      ASSERT_LT(std::abs(out), 1e-4f);
    } else if (name == "sphere") {
      ++hits[1];
      ASSERT_NEAR(Distance(hit->point, at), 0.8f, 1e-4f);
    } else {
      ++hits[2];
      // The capsule's inner segment reaches 2.2 / 2 - 0.4 = 0.7 each way along z. A surface point
      // is one radius from the nearest point of that segment, at the sides and at the ends alike.
      const float along = std::clamp(local.z, -0.7f, 0.7f);
      ASSERT_NEAR(Distance(local, Vec3{0, 0, along}), 0.4f, 1e-4f);
    }
  }
  // Without these minimums the test would pass even if no ray hit anything.
  EXPECT_GT(hits[0], 300);
  EXPECT_GT(hits[1], 100);
  EXPECT_GT(hits[2], 100);
}

TEST_F(PhysicsTest, RaycastAllIsSortedAndKeepsOneHitPerCollider) {
  // Created out of order, so that sorting by distance can be told apart from creation order.
  Box("far", {10, 0, 0}, {1, 1, 1});
  Box("near", {4, 0, 0}, {1, 1, 1});
  Box("middle", {7, 0, 0}, {1, 1, 1});
  auto hits = physics.RaycastAll({0, 0, 0}, {1, 0, 0}, 20);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "near");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "middle");
  EXPECT_EQ(hits[2].collider->gameObject().name(), "far");
  EXPECT_NEAR(hits[1].distance, 6.5f, 1e-5f);
  // The front faces are at 3.5, 6.5 and 9.5, so a reach of 8 leaves out the last.
  EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {1, 0, 0}, 8).size(), 2u);
}

TEST_F(PhysicsTest, LayerMaskAndTriggersDecideWhatRaysSee) {
  Box("wall", {10, 0, 0}, {1, 4, 4}, {}, 9);
  Box("glass", {5, 0, 0}, {0.1f, 4, 4}, {}, 12);
  Box("zone", {2, 0, 0}, {1, 4, 4}).SetIsTrigger(true);
  Box("ignored", {3, 0, 0}, {0.1f, 4, 4}, {}, 2);  // "Ignore Raycast"

  // The nearer "zone" and "ignored" are both skipped: one is a trigger, the other is on a layer
  // that the default mask leaves out.
  EXPECT_EQ(physics.Raycast({}, {1, 0, 0}, 50)->collider->gameObject().name(), "glass");
  EXPECT_EQ(physics.Raycast({}, {1, 0, 0}, 50, 1u << 9)->collider->gameObject().name(), "wall");
  EXPECT_FALSE(physics.Raycast({}, {1, 0, 0}, 50, 1u << 4).has_value());
  EXPECT_EQ(physics.Raycast({}, {1, 0, 0}, 50, kDefaultRaycastLayers, QueryTriggers::Collide)->collider->gameObject().name(),
            "zone");
  // A mask of all layers brings in "ignored" but still not the trigger, which is closer. Layers
  // and triggers are separate filters.
  EXPECT_EQ(physics.Raycast({}, {1, 0, 0}, 50, kAllLayers)->collider->gameObject().name(), "ignored");
}

TEST_F(PhysicsTest, LinecastStopsAtItsEnd) {
  Box("wall", {5, 0, 0}, {1, 1, 1});
  // The wall's front is at 4.5, so this line ends 0.1 m short of it and the next one ends 0.1 m
  // inside.
  EXPECT_FALSE(physics.Linecast({0, 0, 0}, {4.4f, 0, 0}).has_value());
  auto hit = physics.Linecast({0, 0, 0}, {4.6f, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-5f);
  // A line of no length hits nothing and is not an error.
  EXPECT_FALSE(physics.Linecast({4.6f, 0, 0}, {4.6f, 0, 0}).has_value());
  // Unlike Raycast with a zero direction, which must log a line, an empty line is accepted
  // quietly.
  EXPECT_EQ(world.log().Lines().size(), 0u);
}

TEST_F(PhysicsTest, QueriesSeeANewColliderWhereItWasPlaced) {
  GameObject& go = world.CreateObject("late");
  go.AddComponent<BoxCollider>();
  go.transform().SetPosition({0, 0, 8});  // moved after it was enabled, before any step
  // A collider that no step has seen yet is found at its current transform. The next test shows
  // the other side: once stepped, it is found where the last step saw it.
  auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 7.5f, 1e-5f);
}

TEST_F(PhysicsTest, MovedSceneryIsSeenAfterTheNextStep) {
  BoxCollider& box = Box("door", {0, 0, 5}, {1, 1, 1});
  Steps(1);
  box.transform().SetPosition({0, 0, 9});
  EXPECT_NEAR(physics.Raycast({}, {0, 0, 1}, 20)->distance, 4.5f, 1e-5f);  // as of the last step
  // Brings the moved transform to the queries without running a step.
  physics.SyncTransforms();
  EXPECT_NEAR(physics.Raycast({}, {0, 0, 1}, 20)->distance, 8.5f, 1e-5f);
  box.transform().SetPosition({0, 0, 3});
  Steps(1);
  EXPECT_NEAR(physics.Raycast({}, {0, 0, 1}, 20)->distance, 2.5f, 1e-5f);
}

// Scenery moves between the query trees as it settles, moves and goes; every stage must
// find each collider exactly once, where it is.
// A transform that went non-finite must not reach the simulation or the query trees: the
// collider or body stays where it last was, and comes back once the transform is finite again.
TEST_F(PhysicsTest, NonFiniteTransformsLeaveTheLastPoseInPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Vec3& bad : {Vec3{nan, 0, 0}, Vec3{0, inf, 0}}) {
    // A fresh world for each bad value, so the second case does not start from what the first left
    // behind.
    World w;
    PhysicsWorld& p = w.Install(std::make_unique<PhysicsWorld>(w));
    GameObject& wall = w.CreateObject("wall");
    wall.transform().SetPosition({0, 0, 5});
    wall.AddComponent<BoxCollider>(Vec3{}, Vec3{1, 1, 1});
    GameObject& floor = w.CreateObject("floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(Vec3{}, Vec3{40, 1, 40});
    GameObject& ball = w.CreateObject("ball");
    ball.transform().SetPosition({3, 2, 0});
    ball.AddComponent<SphereCollider>(Vec3{}, 0.25f);
    ball.AddComponent<Rigidbody>();
    // A healthy body that is never given a bad value. If a NaN got into the simulation it could
    // spread to this one, which the checks on its velocity and position would show.
    GameObject& other = w.CreateObject("other");
    other.transform().SetPosition({-3, 2, 0});
    other.AddComponent<SphereCollider>(Vec3{}, 0.25f);
    Rigidbody& otherBody = other.AddComponent<Rigidbody>();
    const float dt = w.time().fixedDeltaTime();
    // One step with good transforms provides the last pose that must be kept.
    w.Step(dt);
    wall.transform().SetPosition(bad);
    ball.transform().SetPosition(bad);
    for (int i = 0; i < 5; ++i) w.Step(dt);
    EXPECT_FALSE(w.log().Lines().empty());
    auto hit = p.Raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit.has_value());
    // The wall still answers from z = 5, with its front at 4.5, although its transform is not
    // finite.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_TRUE(otherBody.velocity().IsFinite());
    EXPECT_TRUE(other.transform().position().IsFinite());
    // Finite values again: the wall must now be found at its new place, and the ball must fall and
    // rest on the floor. The floor's top is at y = 0, so the centre comes to rest at its radius of
    // 0.25.
    wall.transform().SetPosition({0, 0, 8});
    ball.transform().SetPosition({3, 2, 0});
    for (int i = 0; i < 100; ++i) w.Step(dt);
    hit = p.Raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(other.transform().position().y, 0.25f, 0.05f);
  }
}

TEST_F(PhysicsTest, SceneryIsFoundOnceThroughSettlingMovingAndRemoval) {
  std::vector<BoxCollider*> row;
  // Boxes stand at x = 2, 4 and so on up to 80, so the first front face is at 1.5.
  for (int i = 0; i < 40; ++i) row.push_back(&Box("b" + std::to_string(i), {2.0f * i + 2, 0, 0}, {1, 1, 1}));
  auto check = [&](const char* stage, std::size_t count, float first) {
    auto all = physics.RaycastAll({0, 0, 0}, {1, 0, 0}, 200);
    EXPECT_EQ(all.size(), count) << stage;
    // The hits are sorted by distance, so a collider reported twice would normally show up as two
    // equal neighbours.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_NE(all[i].collider, all[i - 1].collider) << stage;
    ASSERT_FALSE(all.empty()) << stage;
    EXPECT_NEAR(all[0].distance, first, 1e-5f) << stage;
    // Covers x from 0 to 200 but only 1 m up and down, so it should count the same boxes as the
    // ray does.
    EXPECT_EQ(physics.OverlapBox({100, 0, 0}, {100, 1, 1}).size(), count) << stage;
  };
  check("new", 40, 1.5f);
  Steps(15);
  check("settled", 40, 1.5f);
  row[0]->transform().SetPosition({2, 10, 0});  // out of the ray's way
  world.Destroy(row[1]->gameObject());
  Steps(2);
  // One box was lifted away and one destroyed, leaving 38. The nearest is now the third, at x = 6
  // with its front at 5.5.
  check("moved and removed", 38, 5.5f);
  // The lifted box has its top at 10.5, which is 9.5 m below the start of this ray.
  EXPECT_NEAR(physics.Raycast({2, 20, 0}, {0, -1, 0}, 50)->distance, 9.5f, 1e-5f);
  Box("late", {1, 0, 0}, {1, 1, 1});
  // Checked before any step has run, while the older boxes have long settled, so the query must
  // combine new and settled colliders.
  check("added late", 39, 0.5f);
  Steps(20);
  check("all settled again", 39, 0.5f);
}

struct BadQuery {
  const char* name;
  std::function<bool(PhysicsWorld&)> run;  // true when something was hit
};

class BadInput : public PhysicsTest, public ::testing::WithParamInterface<BadQuery> {};

TEST_P(BadInput, GivesNoHitAndOneLogLine) {
  // The box's near face is at z = -50, so a ray from z = -200 along +z would hit it if the bad
  // argument were ignored. Overlap queries at the origin start inside it.
  Box("box", {0, 0, 0}, {100, 100, 100});  // anything valid would hit this
  Sphere("ball", {0, 0, 5}, 1);
  EXPECT_FALSE(GetParam().run(physics));
  EXPECT_EQ(world.log().Lines().size(), 1u);
  // The check above does not stop the test, so this guards the access to the first line.
  if (!world.log().Lines().empty()) {
    EXPECT_NE(world.log().Lines()[0].text.find("Physics."), std::string::npos);
  }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Each case spoils one argument and keeps the rest usable. Queries that return a list are turned
// into a hit by asking whether it is not empty.
INSTANTIATE_TEST_SUITE_P(
    Queries, BadInput,
    ::testing::Values(
        BadQuery{"ZeroDirection", [](PhysicsWorld& p) { return p.Raycast({0, 0, -200}, {0, 0, 0}, 10).has_value(); }},
        BadQuery{"NaNDirection", [](PhysicsWorld& p) { return p.Raycast({0, 0, -200}, {kNaN, 0, 1}, 10).has_value(); }},
        BadQuery{"InfiniteDirection", [](PhysicsWorld& p) { return p.Raycast({0, 0, -200}, {0, 0, kInf}, 10).has_value(); }},
        BadQuery{"NaNOrigin", [](PhysicsWorld& p) { return p.Raycast({kNaN, 0, -200}, {0, 0, 1}, 500).has_value(); }},
        BadQuery{"NegativeDistance", [](PhysicsWorld& p) { return p.Raycast({0, 0, -200}, {0, 0, 1}, -1).has_value(); }},
        BadQuery{"InfiniteDistance", [](PhysicsWorld& p) { return p.Raycast({0, 0, -200}, {0, 0, 1}, kInf).has_value(); }},
        BadQuery{"RaycastAllNaNDistance",
                 [](PhysicsWorld& p) { return !p.RaycastAll({0, 0, -200}, {0, 0, 1}, kNaN).empty(); }},
        BadQuery{"LinecastNaN", [](PhysicsWorld& p) { return p.Linecast({0, 0, -200}, {kNaN, 0, 0}).has_value(); }},
        BadQuery{"SphereCastNegativeRadius",
                 [](PhysicsWorld& p) { return p.SphereCast({0, 0, -200}, -0.5f, {0, 0, 1}, 500).has_value(); }},
        BadQuery{"SphereCastNaNRadius",
                 [](PhysicsWorld& p) { return p.SphereCast({0, 0, -200}, kNaN, {0, 0, 1}, 500).has_value(); }},
        BadQuery{"SphereCastZeroDirection",
                 [](PhysicsWorld& p) { return p.SphereCast({0, 0, -200}, 0.5f, {}, 500).has_value(); }},
        BadQuery{"SphereCastAllNegativeDistance",
                 [](PhysicsWorld& p) { return !p.SphereCastAll({0, 0, -200}, 0.5f, {0, 0, 1}, -3).empty(); }},
        BadQuery{"OverlapSphereNegativeRadius", [](PhysicsWorld& p) { return !p.OverlapSphere({}, -1).empty(); }},
        BadQuery{"OverlapSphereInfiniteRadius", [](PhysicsWorld& p) { return !p.OverlapSphere({}, kInf).empty(); }},
        BadQuery{"OverlapBoxNegativeExtent", [](PhysicsWorld& p) { return !p.OverlapBox({}, {1, -1, 1}).empty(); }},
        BadQuery{"OverlapBoxNaNRotation",
                 [](PhysicsWorld& p) { return !p.OverlapBox({}, {1, 1, 1}, Quat{kNaN, 0, 0, 1}).empty(); }},
        BadQuery{"CheckBoxNaNCentre", [](PhysicsWorld& p) { return p.CheckBox({kNaN, 0, 0}, {1, 1, 1}); }},
        BadQuery{"CheckSphereNaNRadius", [](PhysicsWorld& p) { return p.CheckSphere({}, kNaN); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test

namespace stackup::test {
namespace {

// The empty TestBody makes the fixture a complete class, so a plain TEST can create one as a local
// variable and get a new world for each case.
struct LayerScene final : PhysicsTest {
  void TestBody() override {}
};

// The query trees skip branches by layer: an object that changes layer after they were built
// is found under its new layer at once, and no longer under its old one.
TEST(PhysicsLayers, AnObjectThatChangesLayerIsFoundUnderItsNewLayer) {
  struct Case {
    const char* name;
    bool still;
  };
  for (const Case c : {Case{"still scenery", true}, Case{"moved scenery", false}}) {
    SCOPED_TRACE(c.name);
    LayerScene t;
    // Fills the trees with objects of another layer. The filler with i = 20 stands at x = 0, right
    // behind the target on the ray's line, so the mask must keep it out.
    for (int i = 0; i < 40; ++i) t.Box("filler", {static_cast<float>(i) * 3.0f - 60, 0, 10}, {1, 1, 1}, {}, 1);
    BoxCollider& target = t.Box("target", {0, 0, 5}, {1, 1, 1}, {}, 3);
    // Twelve steps let the scenery settle as still; the other case takes one step and then moves
    // the target.
    t.Steps(c.still ? 12 : 1);
    if (!c.still) {
      target.transform().SetPosition({0, 0, 4});
      t.Steps(1);
    }
    const auto rayFinds = [&](int layer) {
      const auto hit = t.physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, 1u << layer);
      return hit && hit->collider == &target;
    };
    // The sphere spans z from 3.9 to 5.1 and so touches the target both at z = 5 and after its
    // move to z = 4.
    const auto overlapFinds = [&](int layer) { return t.physics.CheckSphere({0, 0, 4.5f}, 0.6f, 1u << layer); };
    // The target must first be found under its old layer, or failing to find it there later would
    // prove nothing.
    ASSERT_TRUE(rayFinds(3));
    ASSERT_TRUE(overlapFinds(3));
    // No step runs between this change and the queries below, so they must see the new layer
    // straight away.
    target.gameObject().SetLayer(5);
    EXPECT_TRUE(rayFinds(5));
    EXPECT_TRUE(overlapFinds(5));
    EXPECT_FALSE(rayFinds(3));
    EXPECT_FALSE(overlapFinds(3));
  }
}

}  // namespace
}  // namespace stackup::test
