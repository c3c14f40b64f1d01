/*
 * Runs coroutines owned by a behaviour and checks when they advance and what ends them. Scripted's
 * sequences record a label and the game time at each step, so a test can compare the order of
 * labels with what it expects. StartSequence runs the body up to its first wait, and stepping the
 * world carries it on. Stopping, disabling or destroying the owner must leave no sequence behind
 * in the world's count.
 */
#include <gtest/gtest.h>

#include "engine/core/Sequence.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

struct Scripted : Behaviour<Scripted> {
  std::vector<std::pair<std::string, float>> steps;
  void Mark(const std::string& s) { steps.emplace_back(s, world().time().time()); }

  Sequence TwoWaits() {
    Mark("begin");
    co_await Wait(1.0f);
    Mark("middle");
    co_await Wait(0.5f);
    Mark("end");
  }
  Sequence Child() {
    Mark("child-begin");
    co_await Wait(0.2f);
    Mark("child-end");
  }
  Sequence Parent() {
    Mark("parent-begin");
    co_await Child();
    Mark("parent-after-child");
    co_await Wait(0.1f);
    Mark("parent-end");
  }
  Sequence StopsItself() {
    Mark("self-begin");
    co_await Wait(0.1f);
    // Stopping from inside does not cut the body off here: it runs on to the next co_await and is
    // not resumed from there.
    StopAllSequences();
    Mark("self-after-stop");
    co_await Wait(0.1f);
    Mark("never");
  }
  // The name is taken by value so that the coroutine keeps its own copy across waits; a reference
  // would outlive the caller's temporary string.
  Sequence Forever(std::string name) {
    for (;;) {
      Mark(name);
      co_await NextFrame{};
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& s : steps) out.push_back(s.first);
    return out;
  }
};

class SequenceTest : public test::WorldTest {
 protected:
  Scripted& s = world.CreateObject("s").AddComponent<Scripted>();
};

TEST_F(SequenceTest, RunsToFirstWaitAtOnceThenWaitsScaledTime) {
  world.time().SetTimeScale(2.0f);
  s.StartSequence(s.TwoWaits());
  EXPECT_EQ(s.names(), (std::vector<std::string>{"begin"}));
  // At double speed 0.45 s counts as 0.9 s of game time, still short of the 1 s wait.
  Seconds(0.45f);
  EXPECT_EQ(s.steps.size(), 1u);
  Seconds(0.1f);  // 1.1 s of game time
  EXPECT_EQ(s.steps.size(), 2u);
  Seconds(0.3f);
  EXPECT_EQ(s.names(), (std::vector<std::string>{"begin", "middle", "end"}));
  // The tolerance is one frame of 1/60 s, doubled by the time scale.
  EXPECT_NEAR(s.steps[2].second - s.steps[1].second, 0.5f, 2.0f / 60.0f);
  EXPECT_EQ(world.sequences().count(), 0u);
}

TEST_F(SequenceTest, NestedSequenceResumesItsParent) {
  s.StartSequence(s.Parent());
  Seconds(1.0f);
  EXPECT_EQ(s.names(), (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child",
                                                 "parent-end"}));
}

TEST_F(SequenceTest, StopOneStopAllAndDisable) {
  const SequenceId a = s.StartSequence(s.Forever("a"));
  s.StartSequence(s.Forever("b"));
  Frames(2);
  s.StopSequence(a);
  s.steps.clear();
  Frames(2);
  EXPECT_EQ(s.names(), (std::vector<std::string>{"b", "b"}));
  s.SetEnabled(false);
  s.steps.clear();
  // Enabling again does not revive sequences that disabling has ended.
  s.SetEnabled(true);
  Frames(2);
  EXPECT_TRUE(s.steps.empty());
  EXPECT_EQ(world.sequences().count(), 0u);

  s.StartSequence(s.TwoWaits());
  s.StartSequence(s.Forever("c"));
  s.StopAllSequences();
  s.steps.clear();
  Seconds(2.0f);
  EXPECT_TRUE(s.steps.empty());
}

TEST_F(SequenceTest, ASequenceMayStopItself) {
  s.StartSequence(s.StopsItself());
  Seconds(1.0f);
  EXPECT_EQ(s.names(), (std::vector<std::string>{"self-begin", "self-after-stop"}));
  EXPECT_EQ(world.sequences().count(), 0u);
}

TEST_F(SequenceTest, InactiveObjectCannotStartOne) {
  s.gameObject().SetActive(false);
  // An id of 0 means nothing was started. Calling TwoWaits merely creates the sequence, so not
  // even "begin" is recorded.
  EXPECT_EQ(s.StartSequence(s.TwoWaits()), 0u);
  EXPECT_TRUE(s.steps.empty());
}

TEST_F(SequenceTest, DestroyedOwnerEndsItsSequences) {
  s.StartSequence(s.TwoWaits());
  world.Destroy(s.gameObject());
  Seconds(2.0f);
  EXPECT_EQ(world.sequences().count(), 0u);
}

}  // namespace
}  // namespace stackup
