/*
 * Follows scene changes through the frame loop. LoadScene merely records a request; when the frame
 * ends, the old scene's objects go and the new scene's registered function builds its own. The
 * fixture registers three scenes, counts destroyed markers and collects loaded names, so tests
 * must step a frame between a request and the checks on its result.
 */
#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

struct Marker : Behaviour<Marker> {
  // The count lives in the fixture because the marker itself is gone when the test reads it.
  int* destroyed;
  explicit Marker(int& d) : destroyed(&d) {}
  void OnDestroy() override { ++*destroyed; }
};

class SceneTest : public test::WorldTest {
 protected:
  int destroyed = 0;
  std::vector<std::string> loaded;
  SceneTest() {
    world.scenes().Register(0, "Menu", [this](World& w) { w.CreateObject("MenuRoot").AddComponent<Marker>(destroyed); });
    world.scenes().Register(1, "Mission", [this](World& w) {
      GameObject& g = w.CreateObject("GlobalParent");
      w.CreateObject("Manager", &g.transform());
      // Manager is a child of GlobalParent and so is kept along with it; StagingRoom is left
      // unmarked and goes with the scene.
      w.DontDestroyOnLoad(g);
      w.CreateObject("StagingRoom").AddComponent<Marker>(destroyed);
    });
    // Index 5 leaves a gap after 1: indexes need not be consecutive.
    world.scenes().Register(5, "Food Court", [](World& w) { w.CreateObject("LevelHolder"); });
    world.scenes().OnLoaded([this](const SceneInfo& s) { loaded.push_back(s.name); });
  }
};

TEST_F(SceneTest, LoadAppliesAtEndOfFrameByNameOrIndex) {
  EXPECT_TRUE(world.scenes().LoadScene(0));
  EXPECT_EQ(world.Find("MenuRoot"), nullptr);
  EXPECT_TRUE(world.scenes().loadPending());
  Frames(1);
  EXPECT_NE(world.Find("MenuRoot"), nullptr);
  EXPECT_EQ(world.scenes().active().name, "Menu");
  EXPECT_TRUE(world.scenes().LoadScene("Mission"));
  Frames(1);
  EXPECT_EQ(world.Find("MenuRoot"), nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(world.scenes().active().buildIndex, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Mission"}));
}

TEST_F(SceneTest, PersistentRootSurvivesAndCanStillBeDestroyed) {
  world.scenes().LoadScene("Mission");
  Frames(1);
  world.scenes().LoadScene("Food Court");
  Frames(1);
  EXPECT_NE(world.Find("GlobalParent"), nullptr);
  EXPECT_NE(world.Find("Manager"), nullptr);
  EXPECT_EQ(world.Find("StagingRoom"), nullptr);
  EXPECT_NE(world.Find("LevelHolder"), nullptr);
  // Being kept across loads does not protect the root from an explicit Destroy, and its child goes
  // with it.
  world.Destroy(*world.Find("GlobalParent"));
  world.scenes().LoadScene(0);
  Frames(1);
  EXPECT_EQ(world.Find("GlobalParent"), nullptr);
  EXPECT_EQ(world.Find("Manager"), nullptr);
  EXPECT_NE(world.Find("MenuRoot"), nullptr);
}

TEST_F(SceneTest, UnknownSceneLoadsNothingWithOneLogLine) {
  world.scenes().LoadScene(0);
  Frames(1);
  EXPECT_FALSE(world.scenes().LoadScene("Atlantis"));
  EXPECT_FALSE(world.scenes().LoadScene(42));
  Frames(1);
  EXPECT_EQ(world.scenes().active().name, "Menu");
  EXPECT_EQ(world.log().Count("Atlantis"), 1u);
  EXPECT_EQ(world.log().Count("42"), 1u);
  // Index 0 already belongs to Menu, so a second registration is refused.
  EXPECT_FALSE(world.scenes().Register(0, "Other", [](World&) {}));
}

}  // namespace
}  // namespace stackup
