/*
 * Checks the state that rendering keeps for a scene: which material a renderer shows, its world
 * bounds, line points, particle counts, and the system's quality, screen, pass and sky settings.
 * The fixture installs one RenderSystem in the test's world; tests then create objects and read
 * results back through the components or the system, never as pixels. Particle results depend on
 * simulated time, so those tests step the world between setting up and checking.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

class RenderStateTest : public test::WorldTest {
 protected:
  // Runs as a member initializer, after the base class has built the world and before a test body
  // starts. The world takes ownership of the system; this is only a reference to it.
  RenderSystem& render = world.Install(std::make_unique<RenderSystem>(world));
};

// --- materials -------------------------------------------------------------------------------------

TEST_F(RenderStateTest, InstanceMaterialChangesStayOnOneRenderer) {
  auto shared = std::make_shared<Material>("Wall");
  shared->SetColor({1, 0, 0, 1});
  GameObject& a = world.CreateObject("a");
  Renderer& ra = a.AddComponent<Renderer>(shared);
  Renderer& rb = world.CreateObject("b").AddComponent<Renderer>(shared);

  // The first material() call gives this renderer its own copy, and the second must return that
  // same copy. From then on sharedMaterial() returns the copy too, so reading through it shows the
  // green colour.
  ra.material().SetColor({0, 1, 0, 1});
  ra.material().SetFloat("_Glossiness", 0.25f);
  EXPECT_TRUE(ra.hasMaterialInstance());
  EXPECT_EQ(ra.sharedMaterial()->name(), "Wall (Instance)");
  EXPECT_EQ(ra.sharedMaterial()->color(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(rb.sharedMaterial()->color(), (Color{1, 0, 0, 1}));
  // The float was set only on the copy, so the original has no such property and reads as 0.
  EXPECT_EQ(shared->GetFloat("_Glossiness"), 0.0f);

  // Changing the shared material reaches every renderer still using it.
  shared->SetColor("_Color2", {0, 0, 1, 1});
  // The colour is added after ra split off, so only rb, still on the original, sees it. A copy
  // does not follow later changes to its source.
  EXPECT_EQ(rb.sharedMaterial()->GetColor("_Color2"), (Color{0, 0, 1, 1}));
  EXPECT_FALSE(ra.sharedMaterial()->HasColor("_Color2"));

  // A clone shares until it asks for its own.
  Renderer* rc = world.Clone(a).GetComponent<Renderer>();
  EXPECT_EQ(rc->sharedMaterial(), ra.sharedMaterial());
  // The clone starts on the same instance as ra, so writing through material() has to copy once
  // more. Without that second copy, ra would turn white here.
  rc->material().SetColor({1, 1, 1, 1});
  EXPECT_EQ(ra.sharedMaterial()->color(), (Color{0, 1, 0, 1}));

  ra.SetSharedMaterial(shared);
  EXPECT_FALSE(ra.hasMaterialInstance());
  EXPECT_EQ(ra.sharedMaterial(), shared);
}

TEST_F(RenderStateTest, RendererBoundsFollowTheTransform) {
  GameObject& o = world.CreateObject("box");
  Renderer& r = o.AddComponent<Renderer>();
  // The height offset and size double with the y scale: centre 0.5 becomes 1 and height 1 becomes
  // 2. The quarter turn about y then swaps width 2 with depth 4, and the position moves the centre
  // to x = 10.
  r.localBounds = Bounds::FromCenterSize({0, 0.5f, 0}, {2, 1, 4});
  o.transform().SetPosition({10, 0, 0});
  o.transform().SetLocalScale({1, 2, 1});
  o.transform().SetRotation(Quat::Euler(0, 90, 0));
  const Bounds b = r.bounds();
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.center.y, 1.0f, 1e-4f);
  EXPECT_NEAR(b.size().x, 4.0f, 1e-4f);  // turned a quarter: depth becomes width
  EXPECT_NEAR(b.size().y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
}

// --- line renderers ----------------------------------------------------------------------------------

TEST_F(RenderStateTest, LinePointsOutsideTheListAreIgnoredWithOneLine) {
  LineRenderer& line = world.CreateObject("rope").AddComponent<LineRenderer>();
  // Two points make 0 and 1 the valid indices, so 2 and -1 are both refused. The log still holds
  // one line, because a repeated mistake on the same line is not reported again.
  line.SetPositionCount(2);
  line.SetPosition(1, {0, 5, 0});
  line.SetPosition(2, {1, 1, 1});
  line.SetPosition(-1, {1, 1, 1});
  EXPECT_EQ(line.GetPosition(1), (Vec3{0, 5, 0}));
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_EQ(world.log().Count("outside its 2 points"), 1u);
  line.startWidth = 0.2f;
  line.endWidth = 0.0f;
  // Width runs linearly from start to end: half-way between 0.2 and 0 is 0.1.
  EXPECT_FLOAT_EQ(line.WidthAt(0.5f), 0.1f);
}

// --- particle systems --------------------------------------------------------------------------------

struct Emission {
  const char* name;
  bool loop;
  int burst;
  float seconds;
  int count;
  bool emitting;
  bool playing;
};

class ParticleEmission : public RenderStateTest, public ::testing::WithParamInterface<Emission> {};

TEST_P(ParticleEmission, CountsFollowRateLifetimeAndCycles) {
  const Emission& c = GetParam();
  GameObject& o = world.CreateObject("fx");
  // Kept inactive while the fields are set, because activation starts playback. Were it active
  // from the start, the effect would begin with default settings.
  o.SetActive(false);
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  ps.duration = 1.0f;
  ps.loop = c.loop;
  ps.startLifetime = 0.5f;
  ps.emissionRate = 20.0f;
  ps.burstCount = c.burst;
  o.SetActive(true);  // plays on awake
  Seconds(c.seconds);
  // One particle of tolerance absorbs where the frame steps fall relative to emission and expiry
  // times.
  EXPECT_NEAR(ps.particleCount(), c.count, 1);
  EXPECT_EQ(ps.isEmitting(), c.emitting);
  EXPECT_EQ(ps.isPlaying(), c.playing);
}

// Counts come from duration 1 s, lifetime 0.5 s and rate 20. At 1.25 s only particles emitted from
// 0.75 s to 1 s survive: 0.25 × 20 = 5. By 1.6 s the last one, born at 1 s, is gone. A burst of 30
// plus 0.1 × 20 gives 32. The loop at 1.1 s has lost its first burst and holds the second 30 plus
// a steady 10.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleEmission,
                         ::testing::Values(
                             // 20 per second living 0.5 s: about 10 alive once it settles.
                             Emission{"settled", false, 0, 0.75f, 10, true, true},
                             // A one-cycle effect stops emitting at 1 s and plays on while particles live.
                             Emission{"dying_out", false, 0, 1.25f, 5, false, true},
                             Emission{"done", false, 0, 1.6f, 0, false, false},
                             Emission{"burst_only", false, 30, 0.1f, 32, true, true},
                             // Looping: a new burst at the start of each cycle.
                             Emission{"looping", true, 30, 1.1f, 40, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RenderStateTest, PlayAndStopReachChildSystems) {
  GameObject& root = world.CreateObject("explosion");
  GameObject& smoke = world.CreateObject("smoke", &root.transform());
  auto& a = root.AddComponent<ParticleSystem>();
  auto& b = smoke.AddComponent<ParticleSystem>();
  // Passing true also clears live particles, so both systems begin from a fully stopped state
  // whatever activation started.
  a.Stop(true);
  EXPECT_TRUE(b.isStopped());
  a.Play();
  EXPECT_TRUE(b.isEmitting());
  Frames(30);  // half a second at 10 per second
  // Without the argument only emission ends, in the child as well, and particles already alive run
  // out their lifetime.
  a.Stop();
  EXPECT_FALSE(b.isEmitting());
  EXPECT_TRUE(b.isPlaying());  // live particles remain
  a.Stop(true);
  EXPECT_TRUE(b.isStopped());
  EXPECT_EQ(render.particleSystemCount(), 2u);
}

// --- settings, quality, screen, passes ------------------------------------------------------------------

TEST_F(RenderStateTest, QualityLevelsRefuseLevelsThatDoNotExist) {
  // The default table has two levels, 0 without shadows and 1 with them. A refused request returns
  // false, logs a line and leaves the current level alone.
  EXPECT_EQ(render.qualityLevel(), 0);
  EXPECT_FALSE(render.shadowsEnabled());
  EXPECT_TRUE(render.SetQualityLevel(1));
  EXPECT_TRUE(render.shadowsEnabled());
  EXPECT_FALSE(render.SetQualityLevel(2));
  EXPECT_FALSE(render.SetQualityLevel(-1));
  EXPECT_EQ(render.qualityLevel(), 1);
  EXPECT_EQ(world.log().Count("there is no level"), 2u);
  // The new table has one entry, so the selected level 1 no longer exists and the selection falls
  // back to 0.
  render.SetQualityLevels({{"Only", false}});
  EXPECT_EQ(render.qualityLevel(), 0);
}

TEST_F(RenderStateTest, ResolutionIsAFractionOfTheDisplay) {
  render.SetDisplayResolution({2400, 1080, 60});
  // currentResolution() describes the display, not the rendered size, so it still reads 2400 wide
  // after the screen has been halved to 1200 × 540.
  const Resolution native = render.currentResolution();
  EXPECT_TRUE(render.SetResolution(native.width / 2, native.height / 2, true, 60));
  EXPECT_EQ(render.screenWidth(), 1200);
  EXPECT_EQ(render.screenHeight(), 540);
  // A zero width is refused as a whole: the valid height is not applied either.
  EXPECT_FALSE(render.SetResolution(0, 540, true));
  EXPECT_EQ(render.screenWidth(), 1200);
  EXPECT_EQ(render.currentResolution().width, 2400);
}

TEST_F(RenderStateTest, ImagePassesAndSkyAreSceneState) {
  ImagePass& bloom = render.Pass("Bloom");
  // Pass() creates a pass on first use and returns the same object afterwards, so asking for Bloom
  // twice adds one entry. FindPass() only looks, and gives null for a name never created.
  EXPECT_EQ(&render.Pass("Bloom"), &bloom);
  EXPECT_TRUE(bloom.enabled);
  bloom.profile = "NightVision";
  render.Pass("Grain").enabled = false;
  ASSERT_EQ(render.passes().size(), 2u);
  EXPECT_EQ(render.FindPass("Grain")->enabled, false);
  EXPECT_EQ(render.FindPass("Blur"), nullptr);

  auto sky = std::make_shared<Material>("NightSky");
  sky->SetColor("_Color2", {0.1f, 0.1f, 0.3f, 1});
  // A reference to the live settings: writes through it are what the later renderSettings() call
  // reads.
  RenderSettings& rs = render.renderSettings();
  rs.skybox = sky;
  rs.fog = true;
  rs.fogColor = rs.skybox->GetColor("_Color2");
  EXPECT_EQ(render.renderSettings().fogColor, (Color{0.1f, 0.1f, 0.3f, 1}));
}

}  // namespace
}  // namespace stackup
