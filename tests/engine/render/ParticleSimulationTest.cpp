#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class ParticleSimulationTest : public test::WorldTest {
 protected:
  RenderSystem& render = world.Install(std::make_unique<RenderSystem>(world));

  // A one-shot burst effect, inactive until the test has set it up.
  ParticleSystem& Burst(int count, float lifetime) {
    GameObject& o = world.CreateObject("fx");
    o.SetActive(false);
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
    ps.loop = false;
    ps.duration = 0.005f;  // done emitting within the first frame
    ps.emissionRate = 0.0f;
    ps.burstCount = count;
    ps.startLifetime = lifetime;
    return ps;
  }
};

struct Lifetime {
  const char* name;
  float seconds;
  int lastFrameAlive;  // at 60 frames a second
};

class ParticleLifetime : public ParticleSimulationTest, public ::testing::WithParamInterface<Lifetime> {};

TEST_P(ParticleLifetime, ABurstLivesItsLifetimeToTheFrame) {
  const Lifetime& c = GetParam();
  ParticleSystem& ps = Burst(12, c.seconds);
  ps.gameObject().SetActive(true);
  EXPECT_EQ(ps.particleCount(), 12);
  Frames(c.lastFrameAlive - 1);
  ASSERT_EQ(ps.particleCount(), 12);
  EXPECT_NEAR(ps.particles().front().age, static_cast<float>(c.lastFrameAlive - 1) * test::kFrame, 1e-5f);
  Frames(1);
  EXPECT_EQ(ps.particleCount(), 0) << "still alive once their age reached " << c.seconds << " s";
  EXPECT_TRUE(ps.isStopped());
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleLifetime,
                         ::testing::Values(Lifetime{"half_second", 0.5f, 30}, Lifetime{"quarter", 0.25f, 15},
                                           Lifetime{"one_frame", 1.0f / 60.0f, 1}, Lifetime{"two_seconds", 2.0f, 120}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ParticleSimulationTest, AFullStoreDropsNewParticlesAndSaysSoOnce) {
  ParticleSystem& ps = Burst(10, 1.0f);
  ps.maxParticles = 8;
  ps.gameObject().SetActive(true);
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_EQ(ps.droppedCount(), 2u);
  const Particle* store = ps.particles().data();
  EXPECT_EQ(ps.particles().capacity(), 8u);
  ps.Emit(5);
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_EQ(ps.droppedCount(), 7u);
  EXPECT_EQ(world.log().Count("new ones are dropped"), 1u);
  // Exactly full is not over: after they die, a burst of the capacity fits without a word.
  Seconds(1.1f);
  ASSERT_EQ(ps.particleCount(), 0);
  ps.Emit(8);
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_EQ(ps.droppedCount(), 7u);
  EXPECT_EQ(ps.particles().data(), store) << "the store was reallocated";
}

TEST_F(ParticleSimulationTest, ALoopingEffectNeverGrowsItsStore) {
  GameObject& o = world.CreateObject("smoke");
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  ps.maxParticles = 64;
  ps.emissionRate = 90.0f;
  ps.burstCount = 20;
  ps.duration = 0.5f;
  ps.startLifetime = 0.6f;
  Frames(1);
  const Particle* store = ps.particles().data();
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    ASSERT_EQ(ps.particles().data(), store) << "frame " << i;
    ASSERT_LE(ps.particleCount(), 64);
  }
  EXPECT_EQ(ps.particles().capacity(), 64u);
}

TEST_F(ParticleSimulationTest, ParticlesFlyForwardAndGravityPullsThemDown) {
  ParticleSystem& ps = Burst(4, 5.0f);
  ps.startSpeed = 2.0f;
  ps.spreadAngle = 0.0f;
  ps.gameObject().transform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));  // forward is +x
  ParticleSystem& falling = Burst(4, 5.0f);
  falling.startSpeed = 0.0f;
  falling.gravityModifier = 1.0f;
  ps.gameObject().SetActive(true);
  falling.gameObject().SetActive(true);
  Frames(60);
  for (const Particle& p : ps.particles()) {
    EXPECT_NEAR(p.position.x, 3.0f, 1e-3f);  // 2 m/s for a second, no gravity
    EXPECT_NEAR(p.position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 3.0f, 1e-4f);
  }
  for (const Particle& p : falling.particles()) {
    // A second of free fall: a little under 4.905 m fallen by the exact curve, stepped per frame.
    EXPECT_GT(-p.position.y, 4.9f);
    EXPECT_LT(-p.position.y, 5.0f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  }
}

TEST_F(ParticleSimulationTest, BirthPlacesFillTheStartBallEvenlyAndDirectionsStayInTheCone) {
  // Evenly in a ball, the cube of the distance from its centre is even over 0..1 (mean 1/2);
  // points of the cube around it would reach past 1, points bunched at the centre pull it down.
  ParticleSystem& ps = Burst(4000, 5.0f);
  ps.maxParticles = 4000;
  ps.startRadius = 1.0f;
  ps.startSpeed = 1.0f;
  ps.spreadAngle = 30.0f;
  ps.gameObject().transform().SetPosition({5, 5, 5});
  ps.gameObject().SetActive(true);
  ASSERT_EQ(ps.particleCount(), 4000);
  double cubes = 0;
  const float cosLimit = std::cos(30.0f * 3.14159265f / 180.0f);
  for (const Particle& p : ps.particles()) {
    const float r = (p.position - Vec3{5, 5, 5}).Magnitude();
    ASSERT_LE(r, 1.0f + 1e-5f);
    cubes += static_cast<double>(r) * r * r;
    ASSERT_GE(p.velocity.Normalized().z, cosLimit - 1e-5f);  // forward is +z
  }
  EXPECT_NEAR(cubes / 4000.0, 0.5, 0.02);
}

TEST_F(ParticleSimulationTest, SizeAndColourGoFromStartToEndOverLife) {
  ParticleSystem& ps = Burst(1, 1.0f);
  ps.startSize = 0.2f;
  ps.endSize = 1.0f;
  ps.startColor = {1, 0.5f, 0, 1};
  ps.endColor = {0, 0.5f, 1, 0};
  ps.gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(ps.particles()[0].size, 0.2f);
  Frames(30);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.size, 0.6f, 1e-4f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

// Particles are drawn from the source only when first stepped or looked at; what the emitter
// was at the emission must still be what they start from.
TEST_F(ParticleSimulationTest, AnEmissionKeepsTheEmittersPoseAndValuesUntilItsParticlesAreDrawn) {
  ParticleSystem& ps = Burst(3, 2.0f);
  ps.startSpeed = 2.0f;
  ps.spreadAngle = 0.0f;
  ps.startSize = 0.3f;
  ps.gameObject().transform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));  // forward is +x
  ps.gameObject().SetActive(true);
  ps.gameObject().transform().SetPositionAndRotation({-4, 0, 0}, Quat::Identity());
  ps.startSpeed = 9.0f;
  ps.startSize = 1.0f;
  ps.Emit(1);  // this one from where the emitter is now
  ASSERT_EQ(ps.particleCount(), 4);
  ASSERT_EQ(ps.particles().size(), 4u);
  for (int i = 0; i < 3; ++i) {
    const Particle& p = ps.particles()[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.position, (Vec3{1, 2, 3})) << i;
    EXPECT_NEAR(p.velocity.x, 2.0f, 1e-5f) << i;
    EXPECT_FLOAT_EQ(p.size, 0.3f) << i;
  }
  EXPECT_EQ(ps.particles()[3].position, (Vec3{-4, 0, 0}));
  EXPECT_NEAR(ps.particles()[3].velocity.z, 9.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ps.particles()[3].size, 1.0f);
}

TEST_F(ParticleSimulationTest, WhereNothingDrawsParticlesNoneAreBornOrStepped) {
  render.SetParticlesDrawn(false);
  ParticleSystem& ps = Burst(12, 1.0f);
  ps.maxParticles = 8;
  ps.gameObject().SetActive(true);
  ps.Emit(30);
  Frames(3);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_EQ(ps.droppedCount(), 0u) << "nothing was born, so nothing was dropped";
  EXPECT_EQ(world.log().Count("new ones are dropped"), 0u);
  // Drawn again: the next emission is born and steps as ever.
  render.SetParticlesDrawn(true);
  ps.Emit(5);
  EXPECT_EQ(ps.particleCount(), 5);
  Frames(1);
  EXPECT_NEAR(ps.particles().front().age, test::kFrame, 1e-6f);
}

TEST_F(ParticleSimulationTest, EffectsReplayTheSameAndLeaveTheGamesDrawsAlone) {
  auto run = [](bool withEffect, Vec3& firstPosition) {
    World w(7);
    w.Install(std::make_unique<RenderSystem>(w));
    if (withEffect) {
      ParticleSystem& ps = w.CreateObject("sparks").AddComponent<ParticleSystem>();
      ps.spreadAngle = 60.0f;
      ps.speedVariation = 0.5f;
      ps.startRadius = 0.1f;
      ps.burstCount = 10;
    }
    test::StepFrames(w, 20);
    if (withEffect) firstPosition = w.objects().front()->GetComponent<ParticleSystem>()->particles().front().position;
    return w.random().NextU32();
  };
  Vec3 a, b, unused;
  const std::uint32_t drawA = run(true, a);
  const std::uint32_t drawB = run(true, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(drawA, drawB);
  EXPECT_EQ(drawA, run(false, unused));
}

}  // namespace
}  // namespace stackup
