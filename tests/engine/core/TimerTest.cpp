/*
 * Exercises delayed and repeating calls that a behaviour schedules by method name. Clock lists its
 * methods in a table, and each one notes its name and the game time when it fires. Tests schedule
 * calls, step the world, then compare the counts and times. Due times follow scaled game time, and
 * a pending call is dropped when it is cancelled or when its owner is disabled, deactivated or
 * destroyed. The later tests cover bad frame times, refused rates and how many cancelled entries
 * the queue may hold.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

struct Clock : Behaviour<Clock> {
  std::vector<std::pair<std::string, float>> fired;
  void Ding() { fired.emplace_back("Ding", world().time().time()); }
  void Dong() { fired.emplace_back("Dong", world().time().time()); }
  void StopDinging() {
    fired.emplace_back("StopDinging", world().time().time());
    CancelInvoke("Ding");
  }
  int count(const std::string& name) const {
    int n = 0;
    for (auto& f : fired) n += f.first == name;
    return n;
  }
  // Names given to Invoke must be listed here, spelled the same way; the table is built once and
  // shared by the Clock objects.
  const MethodTable& Methods() const override {
    static const MethodTable table{Method<&Clock::Ding>("Ding"), Method<&Clock::Dong>("Dong"),
                                   Method<&Clock::StopDinging>("StopDinging")};
    return table;
  }
};

class TimerTest : public test::WorldTest {
 protected:
  Clock& clock = world.CreateObject("clock").AddComponent<Clock>();
};

TEST_F(TimerTest, InvokeRunsInScaledGameTime) {
  world.time().SetTimeScale(0.5f);
  clock.Invoke("Ding", 1.0f);
  // At half speed 1.9 s counts as 0.95 s, just short of the delay; the next 0.2 s brings it to
  // 1.05 s.
  Seconds(1.9f);
  EXPECT_EQ(clock.count("Ding"), 0);
  Seconds(0.2f);
  ASSERT_EQ(clock.count("Ding"), 1);
  EXPECT_NEAR(clock.fired[0].second, 1.0f, 1.0f / 60.0f);
}

TEST_F(TimerTest, TwoPendingCallsOfOneNameBothFire) {
  clock.Invoke("Ding", 0.5f);
  clock.Invoke("Ding", 0.5f);
  // A further call under the same name neither replaces nor reschedules the earlier ones.
  clock.Invoke("Ding", 0.2f);
  EXPECT_TRUE(clock.IsInvoking("Ding"));
  Seconds(1.0f);
  EXPECT_EQ(clock.count("Ding"), 3);
  EXPECT_FALSE(clock.IsInvoking("Ding"));
}

TEST_F(TimerTest, CancelByNameAndCancelAll) {
  struct Case {
    const char* what;
    int dings, dongs;
  };
  const Case cases[] = {{"byName", 0, 1}, {"all", 0, 0}, {"none", 1, 1}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    // A new clock for each case starts with an empty record, so counts from earlier cases do not
    // leak in.
    Clock& c = world.CreateObject(tc.what).AddComponent<Clock>();
    c.Invoke("Ding", 0.3f);
    c.Invoke("Dong", 0.3f);
    if (std::string(tc.what) == "byName") c.CancelInvoke("Ding");
    if (std::string(tc.what) == "all") c.CancelInvoke();
    Seconds(0.5f);
    EXPECT_EQ(c.count("Ding"), tc.dings);
    EXPECT_EQ(c.count("Dong"), tc.dongs);
  }
}

TEST_F(TimerTest, DisablingDropsPendingCalls) {
  clock.Invoke("Ding", 0.3f);
  clock.InvokeRepeating("Dong", 0.1f, 0.1f);
  Frames(1);
  clock.SetEnabled(false);
  clock.SetEnabled(true);
  Seconds(1.0f);
  EXPECT_TRUE(clock.fired.empty());
  EXPECT_FALSE(clock.IsInvoking());

  clock.Invoke("Ding", 0.3f);
  // Deactivating the object drops its calls just as disabling the behaviour does, and reactivating
  // does not bring them back.
  clock.gameObject().SetActive(false);
  clock.gameObject().SetActive(true);
  Seconds(1.0f);
  EXPECT_TRUE(clock.fired.empty());
}

TEST_F(TimerTest, RepeatingFiresEveryRateUntilCancelledFromInside) {
  clock.InvokeRepeating("Ding", 0.25f, 0.5f);
  // 1.6 s lies between the third ding at 1.25 s and the fourth, due at 1.75 s.
  clock.Invoke("StopDinging", 1.6f);
  Seconds(3.0f);
  // 0.25, 0.75, 1.25 — then cancelled at 1.6.
  EXPECT_EQ(clock.count("Ding"), 3);
  EXPECT_NEAR(clock.fired[1].second - clock.fired[0].second, 0.5f, 1.0f / 60.0f);
}

TEST_F(TimerTest, ARepeatFasterThanTheFrameDoesNotHoldBackOtherCalls) {
  // The repeat lags behind the clock and comes back due every pass; a call due meanwhile
  // must still fire in its frame.
  clock.InvokeRepeating("Ding", 0.0f, 0.01f);
  clock.Invoke("Dong", 0.05f);
  // Three frames cover 0.3 s, and Dong falls due within the first of them.
  Frames(3, 0.1f);
  EXPECT_EQ(clock.count("Dong"), 1);
  EXPECT_GE(clock.count("Ding"), 3);
}

TEST_F(TimerTest, AFrameTimeThatIsNotANumberCountsAsNoTime) {
  clock.Invoke("Ding", 0.5f);
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -1.0f, -std::numeric_limits<float>::infinity()}) {
    world.Step(bad);
    EXPECT_FLOAT_EQ(world.time().time(), 0.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledTime(), 0.0f);
  }
  EXPECT_EQ(clock.count("Ding"), 0);
  // The call is still pending after the bad steps and fires once normal time passes 0.5 s.
  Seconds(0.6f);
  EXPECT_EQ(clock.count("Ding"), 1);
}

TEST_F(TimerTest, DestroyedOwnerNeverFires) {
  clock.Invoke("Ding", 0.1f);
  world.Destroy(clock.gameObject());
  Seconds(0.5f);  // would touch freed memory if the timer survived (ASan run)
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(TimerTest, CancelledCallsDoNotPileUpUntilTheirDueTime) {
  // Invoke and cancel of a long delay, again and again: what is held follows what is pending.
  for (int i = 0; i < 100000; ++i) {
    clock.Invoke("Ding", 3600.0f);
    clock.CancelInvoke("Ding");
  }
  clock.Invoke("Dong", 3600.0f);
  EXPECT_EQ(world.timers().pending(), 1u);
  // With one call pending the limit is 2 * 1 + 64 = 66 entries, although 100000 calls were queued
  // and cancelled before it.
  EXPECT_LE(world.timers().queued(), 2 * world.timers().pending() + 64);
  Frames(2, 0.1f);  // a pass over the heap keeps it small too
  EXPECT_LE(world.timers().queued(), 2 * world.timers().pending() + 64);
  EXPECT_EQ(clock.count("Ding"), 0);
}

TEST_F(TimerTest, ARepeatThatIsNotAboveZeroIsRefusedWithALine) {
  // NaN is neither above nor below zero, so a test for rate <= 0 would let it through; the rule
  // has to be "above 0".
  for (const float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    clock.InvokeRepeating("Ding", 0.1f, rate);
    EXPECT_FALSE(clock.IsInvoking("Ding")) << rate;
  }
  EXPECT_EQ(world.log().Count("must be above 0 seconds"), 3u);
  Seconds(0.5f);
  EXPECT_EQ(clock.count("Ding"), 0);
  // The smallest rate above 0 is a repeat; it fires at most once per frame.
  clock.InvokeRepeating("Ding", 0.0f, std::numeric_limits<float>::min());
  EXPECT_TRUE(clock.IsInvoking("Ding"));
  Frames(4, 0.1f);
  EXPECT_EQ(clock.count("Ding"), 4);
}

TEST_F(TimerTest, UnknownNameIsLoggedAndIgnored) {
  clock.Invoke("Dung", 0.1f);
  // The name is looked up when Invoke is called, so a wrong one is logged at once and leaves
  // nothing pending.
  EXPECT_FALSE(clock.IsInvoking());
  EXPECT_EQ(world.log().Count("'Dung'"), 1u);
}

}  // namespace
}  // namespace stackup
