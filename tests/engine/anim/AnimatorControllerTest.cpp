/*
 * Checks how animator graphs are read from JSON, first as single texts and then as a folder of
 * files. A good graph shows what parsing turns names into: states become indices, events are
 * sorted and follow-on states become ordinary transitions. A table of bad graphs then pins down
 * the error texts, which must open with the file and tell the author of a graph where the problem
 * lies. The folder test writes a good and a broken graph to a temporary directory, loads both
 * through AnimatorSystem, and checks that one bad file neither stops the other nor floods the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/World.h"

namespace stackup {
namespace {

// A valid graph with no name of its own, used as text and as a file. Idle's events stand in
// reverse time order and the transition from any state is listed last, so the order after parsing
// differs from the order written here.
constexpr const char* kGood = R"({
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Fire", "type": "trigger"},
                 {"name": "Speed", "type": "float", "default": 0.5}, {"name": "Gun", "type": "int", "default": 2}],
  "layers": [{"name": "Base", "default": "Idle",
    "states": [{"name": "Draw", "length": 0.6, "next": "Idle", "nextBlend": 0.1},
               {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.75, "method": "B"}, {"time": 0.25, "method": "A"}]}],
    "transitions": [{"from": "Idle", "to": "Draw", "conditions": [{"param": "Walk"}, {"param": "Gun", "op": "==", "value": 2}]},
                    {"from": "*", "to": "Draw", "duration": 0.2, "conditions": [{"param": "Fire"}]}]}]
})";

TEST(AnimatorControllerParse, ReadsLayersStatesParametersAndOrdersTransitions) {
  std::shared_ptr<const AnimatorController> graph;
  const LoadStatus load = AnimatorController::Parse(kGood, "content/animators/Gun.json", graph);
  ASSERT_TRUE(load) << load.message;
  const AnimatorController& c = *graph;
  EXPECT_EQ(c.name(), "Gun");  // from the file name when the graph has none
  ASSERT_EQ(c.parameters().size(), 4u);
  // The index is the parameter's place in the JSON list, counted from 0, so 2 is Speed and 3 is
  // Gun.
  EXPECT_EQ(c.parameters()[2].defaultFloat, 0.5f);
  EXPECT_EQ(c.parameters()[3].defaultInt, 2);
  const AnimatorLayerDef& base = c.layers()[0];
  // The default is stored as a state index. Idle is the second state, so this also shows that a
  // named default wins over the first in the list.
  EXPECT_EQ(base.defaultState, base.FindState("Idle"));
  EXPECT_EQ(base.states[0].next, base.FindState("Idle"));
  ASSERT_EQ(base.states[1].events.size(), 2u);
  EXPECT_EQ(base.states[1].events[0].method, "A");  // sorted by time
  // Any-state first, then per state in state order, the follow-on last for its state.
  ASSERT_EQ(base.transitions.size(), 3u);
  // A source of -1 stands for any state. This is the transition on Fire, written second in the
  // JSON but moved to the front.
  EXPECT_EQ(base.transitions[0].from, -1);
  EXPECT_EQ(base.transitions[1].from, 0);  // Draw's follow-on
  // Draw's "next" was turned into a transition that leaves at normalised time 1, the end of the
  // state. Its 0.1 blend is in seconds, hence the fixed duration below. The fallback of -1 makes
  // an absent exit time fail the comparison instead of being read.
  EXPECT_EQ(base.transitions[1].exitTime.value_or(-1), 1.0f);
  EXPECT_FLOAT_EQ(base.transitions[1].duration, 0.1f);
  EXPECT_TRUE(base.transitions[1].fixedDuration);
  // What remains is Idle's own transition, with Walk and Gun == 2 as its conditions. The JSON
  // holds two transitions and the follow-on makes the third.
  EXPECT_EQ(base.transitions[2].conditions.size(), 2u);
}

// A graph that must be refused, with a part of the message it must give.
struct BadGraph {
  const char* json;
  const char* problem;
};

class AnimatorControllerRejects : public ::testing::TestWithParam<BadGraph> {};

TEST_P(AnimatorControllerRejects, NamesTheFileAndTheProblem) {
  std::shared_ptr<const AnimatorController> graph;
  const LoadStatus load = AnimatorController::Parse(GetParam().json, "graphs/bad.json", graph);
  EXPECT_FALSE(load);
  // The pointer must stay null on refusal, so a caller cannot pick up a graph that failed
  // half-way.
  EXPECT_EQ(graph, nullptr);
  EXPECT_EQ(load.message.rfind("graphs/bad.json:", 0), 0u) << load.message;
  EXPECT_NE(load.message.find(GetParam().problem), std::string::npos) << load.message;
}

// The cases run from broken syntax through wrong shapes to graphs that read well but make no
// sense, such as a looping state with a follow-on, which would have no end to leave from. A
// transition with neither exit time nor condition is refused, and so is a condition that does not
// suit its parameter's type. The misspelt "lenght" shows that unknown keys are errors, reported
// with their path.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerRejects,
    ::testing::Values(
        BadGraph{R"({"layers": [)", "syntax error"},
        BadGraph{R"([1, 2])", "expected an object, found an array"},
        BadGraph{R"({"layers": []})", "layers: must be a non-empty list"},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S"}]}]})", "layers[0].states[0]: missing key \"length\""},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 0}]}]})", "'length' must be above 0"},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1, "lenght": 1}]}]})", "layers[0].states[0].lenght: unknown key \"lenght\""},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1, "next": "T"}]}]})",
                 "'next' names no state of this layer: \"T\""},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1, "loop": true, "next": "S"}]}]})",
                 "a looping state has no follow-on"},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1}, {"name": "S", "length": 2}]}]})",
                 "appears twice"},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1, "events": [{"time": 1.5, "method": "X"}]}]}]})",
                 "normalised time from 0 to 1"},
        BadGraph{R"({"layers": [{"name": "B", "default": "Q", "states": [{"name": "S", "length": 1}]}]})",
                 "'default' names no state"},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1}],
                    "transitions": [{"from": "S", "to": "S", "conditions": [{"param": "Nope"}]}]}]})",
                 "unknown parameter \"Nope\""},
        BadGraph{R"({"parameters": [{"name": "F", "type": "trigger"}],
                    "layers": [{"name": "B", "states": [{"name": "S", "length": 1}],
                    "transitions": [{"from": "S", "to": "S", "conditions": [{"param": "F", "op": "false"}]}]}]})",
                 "a trigger can only be tested for 'true'"},
        BadGraph{R"({"parameters": [{"name": "F", "type": "float"}],
                    "layers": [{"name": "B", "states": [{"name": "S", "length": 1}],
                    "transitions": [{"from": "S", "to": "S", "conditions": [{"param": "F", "op": "true"}]}]}]})",
                 "cannot test parameter \"F\""},
        BadGraph{R"({"layers": [{"name": "B", "states": [{"name": "S", "length": 1}],
                    "transitions": [{"from": "S", "to": "S"}]}]})",
                 "needs an 'exitTime' or at least one condition"},
        BadGraph{R"({"parameters": [{"name": "P", "type": "vector"}], "layers": [{"name": "B", "states": [{"name": "S", "length": 1}]}]})",
                 "'type' must be float, int, bool or trigger"}));

TEST(AnimatorSystemGraphs, LoadsAFolderSkippingAndReportingBadFiles) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("stackup_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before the folder is loaded.
  std::ofstream(dir / "Gun.json") << kGood;
  std::ofstream(dir / "Broken.json") << R"({"layers": [{"name": "B", "states": [{"name": "S"}]}]})";
  std::ofstream(dir / "notes.txt") << "not a graph";

  World world;
  auto& sys = world.Install(std::make_unique<AnimatorSystem>(world));
  const LoadStatus loaded = sys.LoadControllers(dir);
  EXPECT_FALSE(loaded);
  // The text file is not counted: one of the two .json files failed. The status is a failure even
  // though Gun was loaded and can be used, so a false result does not mean that nothing was
  // loaded.
  EXPECT_NE(loaded.message.find("1 of 2"), std::string::npos) << loaded.message;
  EXPECT_NE(sys.Controller("Gun"), nullptr);
  EXPECT_EQ(world.log().Count("Broken.json"), 1u);
  EXPECT_EQ(world.log().Count("layers[0].states[0]: missing key \"length\""), 1u);

  // Unknown names give nothing and one line, however often they are asked for.
  EXPECT_EQ(sys.Controller("Broken"), nullptr);
  EXPECT_EQ(sys.Controller("Broken"), nullptr);
  EXPECT_EQ(world.log().Count("no graph named 'Broken'"), 1u);

  // A single file that cannot be opened is reported both ways, by the returned status and by a log
  // line.
  EXPECT_FALSE(sys.LoadController(dir / "missing.json"));
  EXPECT_EQ(world.log().Count("missing.json: cannot open the animator graph"), 1u);
  // The checks above are EXPECTs, which do not leave the test when they fail, so the folder is
  // removed after a failed check as well.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace stackup
