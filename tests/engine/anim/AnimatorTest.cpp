/*
 * Drives one animator through a small two-layer graph and checks its state, time, parameters,
 * events and listeners. Most tests call Advance directly, which steps the animator by an exact
 * number of seconds, while others run world frames to go through AnimatorSystem. Requests such as
 * Play and CrossFade are queued and applied by the next step, so Advance with 0 is used to apply
 * one without moving time. Times read back are normalised: seconds in the state divided by its
 * length, counting on past 1. Time left over when a state ends is spent in the state that follows,
 * which is why many expected values come from a single long step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/math/Mathf.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// The lengths differ so that normalised and real time cannot be mixed up unnoticed. The transition
// on Fire gives no duration and switches at once. Gun starts at 0, which keeps Aim from leaving
// for Reload until a test raises it. Upper names no default state and starts in its first, Rest.
constexpr const char* kGraph = R"({
  "name": "Rig",
  "parameters": [
    {"name": "Walk", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 0.5},
    {"name": "Gun", "type": "int"},
    {"name": "Fire", "type": "trigger"}
  ],
  "layers": [
    {"name": "Base", "default": "Idle", "states": [
      {"name": "Idle", "length": 1.0, "loop": true, "events": [{"time": 0.5, "method": "Step"}]},
      {"name": "Walk", "length": 0.8, "loop": true},
      {"name": "Draw", "length": 0.6, "next": "Idle"},
      {"name": "Shoot", "length": 0.25, "next": "Aim", "nextBlend": 0.1},
      {"name": "Aim", "length": 2.0},
      {"name": "Reload", "length": 2.0, "events": [{"time": 0.25, "method": "MagOut"}, {"time": 0.75, "method": "MagIn"}]},
      {"name": "Hit", "length": 1.0, "events": [{"time": 0.0, "method": "Ouch"}]}
    ], "transitions": [
      {"from": "Idle", "to": "Walk", "duration": 0.1, "fixed": true, "conditions": [{"param": "Walk"}]},
      {"from": "Walk", "to": "Idle", "duration": 0.1, "fixed": true, "conditions": [{"param": "Walk", "op": "false"}]},
      {"from": "*", "to": "Shoot", "conditions": [{"param": "Fire"}]},
      {"from": "Aim", "to": "Reload", "exitTime": 0.5, "conditions": [{"param": "Gun", "op": ">", "value": 0}]}
    ]},
    {"name": "Upper", "weight": 0, "states": [
      {"name": "Rest", "length": 1, "loop": true},
      {"name": "Wave", "length": 0.5, "next": "Rest"}
    ]}
  ]
})";

// Shares the parameter name Walk with the rig but gives it the opposite default, so a value
// carried over in a controller swap would show.
constexpr const char* kOther = R"({
  "name": "Other",
  "parameters": [{"name": "Walk", "type": "bool", "default": true}],
  "layers": [{"name": "Base", "default": "Stand", "states": [{"name": "Stand", "length": 2}]}]
})";

// Counts the animation events it receives.
struct EventProbe : Behaviour<EventProbe> {
  // Names in the order received, so tests can check the sequence as well as the number.
  std::vector<std::string> calls;
  void Step() { calls.push_back("Step"); }
  void MagOut() { calls.push_back("MagOut"); }
  void MagIn() { calls.push_back("MagIn"); }
  void Ouch() { calls.push_back("Ouch"); }
  // Animation events name their receiver method by text, and this table links the text to the
  // member function. An event whose method is missing here would not reach the probe.
  const MethodTable& Methods() const override {
    static const MethodTable kTable{Method<&EventProbe::Step>("Step"), Method<&EventProbe::MagOut>("MagOut"),
                                    Method<&EventProbe::MagIn>("MagIn"), Method<&EventProbe::Ouch>("Ouch")};
    return kTable;
  }
  int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};

// The members are initialised in the order they are declared, and that order matters: the system
// must be installed and the graph parsed before the Animator is added. The probe sits on the same
// object as the animator, where its events are delivered.
class AnimatorTest : public test::WorldTest {
 protected:
  AnimatorSystem& sys = world.Install(std::make_unique<AnimatorSystem>(world));
  std::shared_ptr<const AnimatorController> rig = Load(kGraph);
  GameObject& go = world.CreateObject("rig");
  EventProbe& probe = go.AddComponent<EventProbe>();
  Animator& anim = go.AddComponent<Animator>(rig);

  // Reports a parse failure without stopping, since a function that returns a value cannot use
  // ASSERT; the graph is then null.
  static std::shared_ptr<const AnimatorController> Load(const char* json) {
    std::shared_ptr<const AnimatorController> graph;
    const LoadStatus load = AnimatorController::Parse(json, "test.json", graph);
    EXPECT_TRUE(load) << load.message;
    return graph;
  }
  // Reads the state that is current now. During a blend that is still the source, and a request
  // not yet stepped does not show.
  std::string State(int layer = 0) const { return std::string(anim.GetCurrentStateInfo(layer).name()); }
  float Time(int layer = 0) const { return anim.GetCurrentStateInfo(layer).normalizedTime; }
};

// --- state lengths and follow-on states ---------------------------------------------------------

struct Playback {
  // A state to start in, how long to run it in a single step, and what must be current afterwards.
  const char* start;
  float seconds;
  const char* state;
  float normalizedTime;
  const char* next;  // destination while still blending, or nullptr
};

class AnimatorPlayback : public AnimatorTest, public ::testing::WithParamInterface<Playback> {};

TEST_P(AnimatorPlayback, StateTimeAndFollowOn) {
  const Playback& c = GetParam();
  // Walk and Idle are linked by this parameter in both directions, so it has to agree with the
  // starting state or the animator would leave it at once.
  anim.SetBool("Walk", std::string(c.start) == "Walk");  // else Walk goes back to Idle
  anim.Play(c.start, 0, 0.0f);
  anim.Advance(c.seconds);
  EXPECT_EQ(State(), c.state);
  EXPECT_NEAR(Time(), c.normalizedTime, 1e-4f);
  EXPECT_EQ(anim.IsInTransition(0), c.next != nullptr);
  if (c.next) {
    EXPECT_EQ(anim.GetNextStateInfo(0).name(), c.next);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorPlayback,
    ::testing::Values(Playback{"Draw", 0.3f, "Draw", 0.5f, nullptr},
                      // The 0.3 s past Draw's end already run in the follow-on.
                      Playback{"Draw", 0.9f, "Idle", 0.3f, nullptr},
                      // Shoot ends at 0.25 s and blends 0.1 s into Aim.
                      Playback{"Shoot", 0.3f, "Shoot", 1.2f, "Aim"},
                      Playback{"Shoot", 0.5f, "Aim", 0.125f, nullptr},
                      // Looping states count passes; a non-looping one without follow-on keeps counting.
                      Playback{"Idle", 2.25f, "Idle", 2.25f, nullptr},
                      Playback{"Walk", 2.0f, "Walk", 2.5f, nullptr},
                      Playback{"Reload", 3.0f, "Reload", 1.5f, nullptr}));

TEST_F(AnimatorTest, SystemStepsOnScaledTimeTimesSpeedAfterUpdate) {
  anim.Play("Reload", 0, 0.0f);
  // The time scale and the speed multiply. Half and double cancel out here, so one second of
  // frames moves the animation by one second.
  world.time().SetTimeScale(0.5f);
  anim.SetSpeed(2.0f);
  Seconds(1.0f);
  EXPECT_NEAR(Time(), 0.5f, 1e-3f);  // 1 s × 0.5 × 2 over a 2 s state

  anim.SetSpeed(0.0f);  // a frozen animator still switches state, it just does not move
  anim.Play("Draw", 0, 0.0f);
  Frames(10);
  EXPECT_EQ(State(), "Draw");
  EXPECT_EQ(Time(), 0.0f);
}

TEST_F(AnimatorTest, RequestsTakeEffectAtTheNextAnimationStep) {
  anim.Play("Draw");
  EXPECT_EQ(State(), "Idle");
  Frames(1);
  EXPECT_EQ(State(), "Draw");
}

// Without a start time, playing the state that already runs leaves it where it is. With one, the
// state restarts there, even if that is behind the present time.
TEST_F(AnimatorTest, PlayKeepsTimeOfTheSameStateUnlessGivenOne) {
  anim.Advance(0.4f);
  anim.Play("Idle");
  anim.Advance(0.0f);
  EXPECT_NEAR(Time(), 0.4f, 1e-5f);
  anim.Play("Idle", 0, 0.01f);
  anim.Advance(0.0f);
  EXPECT_NEAR(Time(), 0.01f, 1e-5f);
}

// With no layer given, the layers are searched for the state, and Wave exists on Upper alone. The
// Base layer goes on undisturbed. A qualified name must match the layer as well as the state.
TEST_F(AnimatorTest, PlayFindsTheLayerThatHasTheState) {
  anim.Play("Wave");
  anim.Advance(0.25f);
  EXPECT_EQ(State(1), "Wave");
  EXPECT_EQ(State(0), "Idle");
  EXPECT_TRUE(anim.GetCurrentStateInfo(1).IsName("Upper.Wave"));
  EXPECT_FALSE(anim.GetCurrentStateInfo(1).IsName("Base.Wave"));
}

// --- cross-fades ------------------------------------------------------------------------------------

struct Fade {
  const char* from;
  // Chooses the unit of the next two fields: seconds when true. Otherwise the duration is a
  // fraction of the source's length and the offset a fraction of the destination's.
  bool fixed;
  float duration;
  float offset;
  float blendSeconds;      // how long the blend should last
  float destTimeAtEnd;     // the destination's normalised time when it ends
};

class AnimatorCrossFade : public AnimatorTest, public ::testing::WithParamInterface<Fade> {};

TEST_P(AnimatorCrossFade, BlendsForTheRightTimeThenSwitches) {
  const Fade& c = GetParam();
  anim.SetBool("Walk", std::string(c.from) == "Walk");
  anim.Play(c.from, 0, 0.0f);
  // Applies Play on its own first, so that the fade starts from this state at time 0.
  anim.Advance(0.0f);
  if (c.fixed) anim.CrossFadeInFixedTime("Aim", c.duration, 0, c.offset);
  else anim.CrossFade("Aim", c.duration, 0, c.offset);
  // Stops 0.01 s before the expected end, and the next step goes 0.01 s past it, so the blend
  // length is pinned from both sides.
  anim.Advance(c.blendSeconds - 0.01f);
  EXPECT_TRUE(anim.IsInTransition(0));
  EXPECT_EQ(State(), c.from);  // the source stays current while blending
  EXPECT_EQ(anim.GetNextStateInfo(0).name(), "Aim");
  anim.Advance(0.02f);
  EXPECT_FALSE(anim.IsInTransition(0));
  EXPECT_EQ(State(), "Aim");
  // Aim lasts 2 s, so the 0.01 s run after the blend adds 0.005.
  EXPECT_NEAR(Time(), c.destTimeAtEnd + 0.01f / 2.0f, 1e-4f);
}

// Walk with a normalised 0.5 blends for 0.5 × 0.8 = 0.4 s, in which Aim covers 0.4 / 2 = 0.2. In
// the third case Aim starts at 0.25 and gains 0.1 / 2 = 0.05, giving 0.3. In the last, the offset
// is 0.5 s, so Aim ends the blend at (0.5 + 0.2) / 2 = 0.35.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorCrossFade,
    ::testing::Values(
        // Normalised durations are fractions of the source's length.
        Fade{"Idle", false, 0.5f, 0.0f, 0.5f, 0.25f},   // Idle is 1 s
        Fade{"Walk", false, 0.5f, 0.0f, 0.4f, 0.2f},    // Walk is 0.8 s
        Fade{"Idle", false, 0.1f, 0.25f, 0.1f, 0.3f},   // normalised start offset
        // Fixed durations and offsets are seconds.
        Fade{"Idle", true, 0.2f, 0.0f, 0.2f, 0.1f},
        Fade{"Walk", true, 0.2f, 0.5f, 0.2f, 0.35f}));

// The offset still counts when there is no blend. It is normalised here, so Aim starts half-way.
// That is also its exit time for Reload, but Gun is 0 and the state stays.
TEST_F(AnimatorTest, ZeroLengthCrossFadeSwitchesAtOnce) {
  anim.CrossFade("Aim", 0.0f, 0, 0.5f);
  anim.Advance(0.0f);
  EXPECT_EQ(State(), "Aim");
  EXPECT_FALSE(anim.IsInTransition(0));
  EXPECT_NEAR(Time(), 0.5f, 1e-6f);
}

// Half-way through the first fade, the second request drops Idle and makes Aim the source,
// although Aim had not become current yet. The new blend needs 0.2 s: after 0.1 s it is still
// running, and 0.15 s more completes it.
TEST_F(AnimatorTest, InterruptingACrossFadeBlendsOnFromItsDestination) {
  anim.CrossFadeInFixedTime("Aim", 1.0f, 0);
  anim.Advance(0.5f);
  anim.CrossFadeInFixedTime("Reload", 0.2f, 0);
  anim.Advance(0.1f);
  EXPECT_EQ(State(), "Aim");
  EXPECT_EQ(anim.GetNextStateInfo(0).name(), "Reload");
  anim.Advance(0.15f);
  EXPECT_EQ(State(), "Reload");
}

// --- parameters and transitions ----------------------------------------------------------------------

TEST_F(AnimatorTest, BoolConditionsDriveTransitionsBothWays) {
  anim.SetBool("Walk", true);
  // Half of the 0.1 s blend, so Walk is still the next state and not the current one.
  anim.Advance(0.05f);
  EXPECT_EQ(anim.GetNextStateInfo(0).name(), "Walk");
  anim.Advance(0.1f);
  EXPECT_EQ(State(), "Walk");
  anim.SetBool("Walk", false);
  anim.Advance(0.2f);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  anim.SetTrigger("Fire");
  // A trigger can be read as a bool until a transition uses it up.
  EXPECT_TRUE(anim.GetBool("Fire"));
  anim.Advance(0.01f);
  EXPECT_EQ(State(), "Shoot");
  EXPECT_FALSE(anim.GetBool("Fire"));
  // Shoot → Aim by its follow-on; with the trigger unused nothing more happens.
  anim.Advance(1.0f);
  EXPECT_EQ(State(), "Aim");

  // A trigger set where no transition can use it waits; a reset throws it away.
  anim.SetInteger("Gun", 0);
  anim.SetTrigger("Fire");
  anim.ResetTrigger("Fire");
  // If the reset had failed, the transition from any state would have moved Aim back to Shoot in
  // this step.
  anim.Advance(0.1f);
  EXPECT_EQ(State(), "Aim");
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForItsTimeAndCondition) {
  anim.Play("Aim", 0, 0.0f);
  anim.SetInteger("Gun", 0);
  anim.Advance(1.5f);  // past exit time 0.5 of a 2 s state, condition false
  EXPECT_EQ(State(), "Aim");
  anim.SetInteger("Gun", 1);
  anim.Advance(0.0f);  // a non-looping state past its exit time goes as soon as it may
  EXPECT_EQ(State(), "Reload");

  anim.Play("Aim", 0, 0.0f);
  anim.Advance(1.5f);  // condition true: leaves at exactly 1 s, the rest runs in Reload
  EXPECT_EQ(State(), "Reload");
  // Aim leaves at 1 s, and the other 0.5 s of the step is a quarter of Reload's 2 s.
  EXPECT_NEAR(Time(), 0.25f, 1e-4f);
}

// The animator has to remember the damping velocity of the parameter from one call to the next.
// The test keeps a velocity of its own and must get the same value in each frame. It starts from
// 0.5, the default of Speed in the graph, and 120 frames are about ten damp times.
TEST_F(AnimatorTest, DampedFloatFollowsSmoothDampAndConverges) {
  float expected = 0.5f, velocity = 0.0f;
  for (int i = 0; i < 120; ++i) {
    anim.SetFloat("Speed", 1.0f, 0.2f, test::kFrame);
    expected = mathf::SmoothDamp(expected, 1.0f, velocity, 0.2f, test::kFrame);
    ASSERT_FLOAT_EQ(anim.GetFloat("Speed"), expected) << "frame " << i;
    ASSERT_LE(anim.GetFloat("Speed"), 1.0f);  // critically damped: no overshoot
  }
  EXPECT_NEAR(anim.GetFloat("Speed"), 1.0f, 1e-3f);
  // Half-way in about the damp time, not at once.
  anim.SetFloat("Speed", 0.0f);
  anim.SetFloat("Speed", 1.0f, 0.2f, 0.1f);
  EXPECT_GT(anim.GetFloat("Speed"), 0.1f);
  EXPECT_LT(anim.GetFloat("Speed"), 0.9f);
}

// Each mistake is made three times but must be logged once. The state Nope and the parameter Nope
// are separate mistakes with lines of their own, while reading the unknown parameter later gives 0
// and adds no second line.
TEST_F(AnimatorTest, UnknownNamesAndWrongTypesLogOnceAndChangeNothing) {
  for (int i = 0; i < 3; ++i) {
    anim.Play("Nope");
    anim.SetFloat("Nope", 1.0f);
    anim.SetFloat("Walk", 1.0f);  // a bool
  }
  anim.Advance(0.1f);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(anim.GetBool("Walk"));
  EXPECT_EQ(anim.GetFloat("Nope"), 0.0f);
  EXPECT_EQ(world.log().Count("no state 'Nope'"), 1u);
  EXPECT_EQ(world.log().Count("no parameter 'Nope'"), 1u);
  EXPECT_EQ(world.log().Count("'Walk' is a bool, not a float"), 1u);
  EXPECT_FALSE(anim.GetCurrentStateInfo(7).valid());
  EXPECT_EQ(world.log().Count("no layer 7"), 1u);
}

// Base gives no weight and gets 1, while Upper asks for 0. Setting 1.5 must be cut to 1.
TEST_F(AnimatorTest, LayerWeightsStartFromTheGraphAndClamp) {
  EXPECT_EQ(anim.layerCount(), 2);
  EXPECT_EQ(anim.GetLayerIndex("Upper"), 1);
  EXPECT_EQ(anim.GetLayerWeight(0), 1.0f);
  EXPECT_EQ(anim.GetLayerWeight(1), 0.0f);
  anim.SetLayerWeight(1, 1.5f);
  EXPECT_EQ(anim.GetLayerWeight(1), 1.0f);
}

// The swap takes effect without a step. Neither the running state nor parameter values survive it,
// even where both graphs know the name. Going back to the rig starts that graph afresh too, not in
// the Reload it was left in.
TEST_F(AnimatorTest, ControllerSwapStartsTheNewGraphFromItsDefaults) {
  anim.Play("Reload");
  anim.Advance(0.5f);
  anim.SetRuntimeAnimatorController(Load(kOther));
  EXPECT_EQ(State(), "Stand");
  EXPECT_EQ(Time(), 0.0f);
  EXPECT_TRUE(anim.GetBool("Walk"));  // the new graph's default
  EXPECT_EQ(anim.layerCount(), 1);
  anim.SetRuntimeAnimatorController(rig);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(anim.GetBool("Walk"));
}

TEST_F(AnimatorTest, DeactivationResetsUnlessAskedToKeepState) {
  anim.Play("Reload", 0, 0.0f);
  anim.SetBool("Walk", true);
  anim.Advance(0.5f);
  go.SetActive(false);
  go.SetActive(true);
  // The reset is visible right after reactivation, with no step in between, and covers the
  // parameters as well as the state.
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(anim.GetBool("Walk"));

  anim.SetKeepAnimatorStateOnDisable(true);
  anim.Play("Reload", 0, 0.0f);
  anim.Advance(0.5f);
  go.SetActive(false);
  Frames(5);  // an inactive animator does not advance
  go.SetActive(true);
  EXPECT_EQ(State(), "Reload");
  // 0.5 s of Reload's 2 s, the same as before the object was switched off.
  EXPECT_NEAR(Time(), 0.25f, 1e-5f);
}

// Three steps of 0.5 s are made but two count. The second is lost because the animator is both
// invisible and set to cull completely. In the other mode state time goes on while still
// invisible, so Reload moves from 0.25 to 0.5.
TEST_F(AnimatorTest, CompletelyCulledAnimatorStopsOnlyWhenInvisible) {
  anim.Play("Reload", 0, 0.0f);
  anim.SetCullingMode(AnimatorCullingMode::CullCompletely);
  anim.Advance(0.5f);
  anim.SetVisible(false);
  anim.Advance(0.5f);
  EXPECT_NEAR(Time(), 0.25f, 1e-5f);
  anim.SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
  anim.Advance(0.5f);
  EXPECT_NEAR(Time(), 0.5f, 1e-5f);
}

// --- events and listeners ------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheirTime) {
  Seconds(0.45f);
  EXPECT_EQ(probe.Count("Step"), 0);
  Seconds(0.1f);
  EXPECT_EQ(probe.Count("Step"), 1);
  Seconds(2.0f);  // two more passes of the looping Idle
  EXPECT_EQ(probe.Count("Step"), 3);
  anim.Advance(3.0f);  // one long step still fires each pass once
  EXPECT_EQ(probe.Count("Step"), 6);

  anim.Play("Reload", 0, 0.0f);
  anim.Advance(10.0f);  // a non-looping state fires its events once
  EXPECT_EQ(probe.Count("MagOut"), 1);
  EXPECT_EQ(probe.Count("MagIn"), 1);
  // Both events fall within the one step and must still arrive in time order.
  EXPECT_EQ(probe.calls.back(), "MagIn");
}

// An event at time 0 is due on entry, even if the step has no length. Entering at 0.01 is already
// past it, so the count stays at 1.
TEST_F(AnimatorTest, EventAtTheStartFiresOnEntryButNotWhenEnteredPastIt) {
  anim.Play("Hit", 0, 0.0f);
  anim.Advance(0.0f);
  EXPECT_EQ(probe.Count("Ouch"), 1);
  anim.Play("Hit", 0, 0.01f);
  anim.Advance(0.5f);
  EXPECT_EQ(probe.Count("Ouch"), 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverLogsOnce) {
  GameObject& bare = world.CreateObject("bare");
  Animator& a = bare.AddComponent<Animator>(rig);
  // Idle passes its event three times in this step, and the object has no component to take it.
  a.Advance(3.0f);
  EXPECT_EQ(world.log().Count("animation event 'Step' of state 'Idle' has no receiver"), 1u);
}

// The first state of a layer counts as entered in the first step, not when the animator is
// created. Play replaces Idle before that step, so Draw is Base's first entry, and Idle follows
// 0.6 s later. Rest comes last because Base runs through the whole step before Upper begins.
TEST_F(AnimatorTest, StateEnterListenerSeesEveryEntry) {
  std::vector<std::string> entered;
  anim.AddStateEnterListener([&](int layer, std::string_view s) { entered.push_back(std::to_string(layer) + s.data()); });
  anim.Play("Draw", 0, 0.0f);
  anim.Advance(1.0f);
  EXPECT_EQ(entered, (std::vector<std::string>{"0Draw", "0Idle", "1Rest"}));  // layer by layer
}

TEST_F(AnimatorTest, CloneCopiesStateButNotListeners) {
  int calls = 0;
  anim.AddStateEnterListener([&](int, std::string_view) { ++calls; });
  anim.Play("Reload", 0, 0.0f);
  anim.Advance(0.5f);
  GameObject& copy = world.Clone(go);
  Animator* a = copy.GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name(), "Reload");
  // Taken after cloning, so that entries of the original do not count against the copy.
  const int before = calls;
  a->Play("Draw", 0, 0.0f);
  a->Advance(0.1f);
  EXPECT_EQ(calls, before);
  // The copy has registered itself with the system and will be stepped along with the original.
  EXPECT_EQ(sys.animatorCount(), 2u);
}

}  // namespace
}  // namespace stackup
