/*
 * Feeds layer settings to a World as JSON text or as a file, then reads back layer names, masks,
 * the collision matrix and the log. Good settings must take effect without a log line. Bad ones
 * must return a problem and a message, log one line and leave the world as it was.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/LayerSettings.h"

namespace stackup::test {
namespace {

TEST_F(PhysicsTest, LayerSettingsNameLayersAndFillTheMatrix) {
  // A pair may give a layer by name or by number, and "*" stands for every layer.
  auto r = ApplyLayerSettings(world, R"({
    "layers": {"8": "Player", "10": "NodeMovement", "27": "Body"},
    "ignoreCollisions": [["NodeMovement", "*"], ["Player", 27]]
  })");
  ASSERT_TRUE(bool(r)) << r.message;
  EXPECT_EQ(world.layers().NameToLayer("NodeMovement"), 10);
  // A mask has one bit for each layer number, here bits 8 and 27.
  EXPECT_EQ(world.layers().GetMask({"Player", "Body"}), (1u << 8) | (1u << 27));
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(10, 0));
  // Layer 31 has no name in the settings, so this shows that "*" reaches unnamed layers too, and
  // that the order of the two arguments does not matter.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(31, 10));
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 27));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(world.log().Lines().empty());
}

struct BadSettings {
  const char* name;
  const char* json;
  LoadProblem status;
};

class BadLayerSettings : public PhysicsTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(BadLayerSettings, AreRefusedWholeWithOneLine) {
  auto r = ApplyLayerSettings(world, GetParam().json);
  EXPECT_EQ(r.problem, GetParam().status);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(world.log().Lines().size(), 1u);
  // Nothing of the file was applied, not even its good parts.
  EXPECT_EQ(world.layers().NameToLayer("Player"), -1);
  // The PairOfThree case lists 8, 9 and 10, so this would fail if its first two numbers had been
  // used as a pair.
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 9));
}

// Every case but NotAnObject holds a valid name for layer 8, so settings applied halfway would
// show. Syntax is for text that does not parse, Content for JSON that parses but breaks a rule,
// such as layer 32 or 40 when the highest is 31.
INSTANTIATE_TEST_SUITE_P(
    Files, BadLayerSettings,
    ::testing::Values(
        BadSettings{"NotJson", R"({"layers": {"8": "Player")", LoadProblem::Syntax},
        BadSettings{"NotAnObject", R"([1, 2])", LoadProblem::Content},
        BadSettings{"LayerOutOfRange", R"({"layers": {"8": "Player", "32": "Far"}})", LoadProblem::Content},
        BadSettings{"NameNotText", R"({"layers": {"8": "Player", "9": 9}})", LoadProblem::Content},
        BadSettings{"SharedName", R"({"layers": {"8": "Player", "9": "Player"}})", LoadProblem::Content},
        BadSettings{"UnknownName", R"({"layers": {"8": "Player"}, "ignoreCollisions": [["Player", "Nope"]]})",
                    LoadProblem::Content},
        BadSettings{"PairOfThree", R"({"layers": {"8": "Player"}, "ignoreCollisions": [[8, 9, 10]]})",
                    LoadProblem::Content},
        BadSettings{"NumberOutOfRange", R"({"layers": {"8": "Player"}, "ignoreCollisions": [[8, 40]]})",
                    LoadProblem::Content}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, AMissingFileIsReported) {
  auto r = LoadLayerSettings(world, "/nonexistent/layers.json");
  EXPECT_EQ(r.problem, LoadProblem::Unreadable);
  EXPECT_EQ(world.log().Lines().size(), 1u);
}

TEST_F(PhysicsTest, TheGamesLayerFileLoads) {
  // The macro must be a string literal, since it is joined to the path at compile time.
  auto r = LoadLayerSettings(world, STACKUP_SOURCE_DIR "/content/physics/layers.json");
  ASSERT_TRUE(bool(r)) << r.message;
  for (const char* name : {"Player", "NodeMovement", "EnemyMainCol"}) EXPECT_GE(world.layers().NameToLayer(name), 0) << name;
  for (int layer : {9, 14, 27, 28}) EXPECT_FALSE(world.layers().LayerToName(layer).empty()) << layer;
  // Patrol nodes are found by queries only; nothing bumps into them.
  const int node = world.layers().NameToLayer("NodeMovement");
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(node, world.layers().NameToLayer("Player")));
}

}  // namespace
}  // namespace stackup::test
