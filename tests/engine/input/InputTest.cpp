/*
 * Pins how Input turns a source's controls into per-frame state: held flags, press and release
 * edges, axes and cursor lock. Tests set controls on the scripted source, step the world and then
 * read Input, in that order, because a change is seen only once the next frame begins. Bad names
 * and values must read as nothing and leave a limited number of log lines, which Warnings counts.
 * The later tests cover the source's timeline, whose events are placed in seconds on the world's
 * clock.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"

namespace stackup {
namespace {

// The numbers the touch HUD and the player's key table agree on.
static_assert(static_cast<int>(KeyCode::C) == 99 && static_cast<int>(KeyCode::E) == 101 &&
              static_cast<int>(KeyCode::Q) == 113 && static_cast<int>(KeyCode::F) == 102 &&
              static_cast<int>(KeyCode::B) == 98 && static_cast<int>(KeyCode::V) == 118 &&
              static_cast<int>(KeyCode::Y) == 121 && static_cast<int>(KeyCode::R) == 114);
// Letters use their lower-case ASCII codes, such as 117 for 'u'. Recordings store the same
// numbers, so changing one would alter what a saved file means.
static_assert(static_cast<int>(KeyCode::U) == 117 && static_cast<int>(KeyCode::I) == 105 &&
              static_cast<int>(KeyCode::O) == 111 && static_cast<int>(KeyCode::P) == 112 &&
              static_cast<int>(KeyCode::J) == 106 && static_cast<int>(KeyCode::K) == 107);
// Digits are ASCII as well: 49 is '1'. The check runs at compile time, so a renumbered enum stops
// the build.
static_assert(static_cast<int>(KeyCode::Alpha1) == 49 && static_cast<int>(KeyCode::Alpha2) == 50);

// dt is a power of two so frame times (0.125, 0.25, ...) are exact and the timeline's
// boundaries fall where the test says.
constexpr float kDt = 0.125f;

// Members are initialized in the order they are declared, so world must come first, then input,
// which is installed into it, then script, which is handed to input.
class InputTest : public ::testing::Test {
 protected:
  World world;
  Input& input = world.Install(std::make_unique<Input>(world));
  ScriptedInputSource& script = input.SetSource(std::make_unique<ScriptedInputSource>());

  // Counts every line above Info from the whole world, so a test that expects an exact number also
  // fails on an unrelated warning.
  std::size_t Warnings() {
    std::size_t n = 0;
    for (const LogLine& line : world.log().Lines())
      if (line.level != LogLevel::Info) ++n;
    return n;
  }
};

TEST_F(InputTest, PressHoldAndReleaseAreSeenOnTheRightFrames) {
  struct Frame {
    bool held;      // what the controls show this frame
    bool expectDown, expectUp;
  };
  // The second press lasts a single frame: down on frame 5, up on frame 6. The edges must not
  // merge or go missing even when no frame lies between them.
  const Frame frames[] = {
      {false, false, false}, {true, true, false}, {true, false, false},
      {false, false, true},  {false, false, false}, {true, true, false},
      {false, false, true},
  };
  int i = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(i++));
    script.SetKey(KeyCode::E, f.held);
    script.SetButton(Button::Fire1, f.held);
    world.Step(kDt);
    EXPECT_EQ(input.GetKey(KeyCode::E), f.held);
    EXPECT_EQ(input.GetKeyDown(KeyCode::E), f.expectDown);
    EXPECT_EQ(input.GetKeyUp(KeyCode::E), f.expectUp);
    EXPECT_EQ(input.GetButton("Fire1"), f.held);
    EXPECT_EQ(input.GetButtonDown("Fire1"), f.expectDown);
    EXPECT_EQ(input.GetButtonUp("Fire1"), f.expectUp);
    EXPECT_FALSE(input.GetKey(KeyCode::Q));
    EXPECT_FALSE(input.GetButton("Fire2"));
  }
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(InputTest, StateIsASnapshotTakenAtTheStartOfTheFrame) {
  world.Step(kDt);
  script.SetKey(KeyCode::F, true);
  // Changing the source mid-frame changes nothing until the next frame begins.
  EXPECT_FALSE(input.GetKey(KeyCode::F));
  world.Step(kDt);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::F));
}

TEST_F(InputTest, AxesReadByName) {
  script.SetAxis(Axis::Horizontal, 0.5f);
  script.SetAxis(Axis::Vertical, -1.0f);
  script.SetAxis(Axis::MouseX, 12.25f);
  script.SetAxis(Axis::MouseY, -0.75f);
  world.Step(kDt);
  struct Case {
    const char* name;
    float value;
  };
  // Exact equality works because neither getter smooths or clamps: 12.25 comes through whole
  // although it is far outside -1 to 1.
  for (const Case& c : {Case{"Horizontal", 0.5f}, Case{"Vertical", -1.0f}, Case{"Mouse X", 12.25f}, Case{"Mouse Y", -0.75f}}) {
    EXPECT_EQ(input.GetAxisRaw(c.name), c.value) << c.name;
    EXPECT_EQ(input.GetAxis(c.name), c.value) << c.name;
  }
  script.SetAxis(Axis::Horizontal, 0.0f);
  world.Step(kDt);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f) << "axes do not linger";
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(InputTest, UnknownNamesReadNothingAndAreLoggedOncePerName) {
  // Fire1 and E are really held, so a false result below comes from the name or code being wrong
  // and not from idle controls.
  script.SetButton(Button::Fire1, true);
  script.SetKey(KeyCode::E, true);
  world.Step(kDt);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(input.GetButton("fire1")) << "names are case-sensitive";
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_EQ(input.GetAxis("MouseX"), 0.0f);
    EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(200)));
    EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(-5)));
    EXPECT_FALSE(input.GetKey(KeyCode::None)) << "an unassigned gadget key";
  }
  // Eighteen lookups leave five lines: two button names, one axis name and two key codes.
  // KeyCode::None reads as not held without a warning, since it stands for a key nobody assigned.
  EXPECT_EQ(Warnings(), 5u);
  EXPECT_TRUE(world.log().Contains("unknown button \"fire1\""));
  EXPECT_TRUE(world.log().Contains("unknown button \"Jump\""));
  EXPECT_TRUE(world.log().Contains("unknown axis \"MouseX\""));
  EXPECT_TRUE(world.log().Contains("unknown key code 200"));
  EXPECT_TRUE(world.log().Contains("unknown key code -5"));
}

TEST_F(InputTest, NonFiniteAxisFromASourceReadsZero) {
  script.SetAxis(Axis::MouseX, std::numeric_limits<float>::quiet_NaN());
  script.SetAxis(Axis::MouseY, std::numeric_limits<float>::infinity());
  world.Step(kDt);
  // The bad values are still set on this second frame, yet the count stays at two: one warning for
  // each axis, not one for each frame.
  world.Step(kDt);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
  EXPECT_EQ(Warnings(), 2u);
}

TEST_F(InputTest, CursorLockIsKeptUntilChanged) {
  EXPECT_FALSE(input.cursorLocked());
  // Stepping takes a new snapshot of the controls, but the lock is not part of it and must
  // survive.
  input.SetCursorLocked(true);
  world.Step(kDt);
  EXPECT_TRUE(input.cursorLocked());
}

TEST_F(InputTest, WithoutASourceNothingIsHeld) {
  script.SetKey(KeyCode::E, true);
  world.Step(kDt);
  // Losing the source while E is held shows up as an ordinary release on the next frame, so code
  // waiting for GetKeyUp is not left hanging.
  input.RemoveSource();
  world.Step(kDt);
  EXPECT_FALSE(input.GetKey(KeyCode::E));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::E));
}

TEST_F(InputTest, TimelinePlaysTimedEvents) {
  script.PressKey(KeyCode::E, 1.5, 0.2);                // frames at 1.5 and 1.625
  script.PressKey(KeyCode::C, 0.3, 0.01);               // shorter than a frame: still seen once, at 0.375
  script.PressButton(Button::Fire2, 0.5, 0.25);         // frames at 0.5 and 0.625
  script.HoldAxis(Axis::Horizontal, 1.0f, 0.5, 0.25);   // over the hand-set 0.25 below
  script.SetAxis(Axis::Horizontal, 0.25f);

  // Sixteen steps of 0.125 s run the clock to 2.0 s, past the last event, which ends at 1.7 s. An
  // event covers its start but not its end: Fire2 from 0.5 for 0.25 s is already up at 0.75.
  std::vector<double> eHeld, cHeld, fireDown, fireUp;
  std::vector<std::pair<double, float>> horizontal;
  for (int i = 0; i < 16; ++i) {
    world.Step(kDt);
    const double t = world.time().unscaledTime();
    if (input.GetKey(KeyCode::E)) eHeld.push_back(t);
    if (input.GetKey(KeyCode::C)) cHeld.push_back(t);
    if (input.GetButtonDown("Fire2")) fireDown.push_back(t);
    if (input.GetButtonUp("Fire2")) fireUp.push_back(t);
    // The window takes in one frame before the hold and two from its end on, to show the hand-set
    // 0.25 giving way to 1.0 and then coming back.
    if (t >= 0.375 && t <= 0.875) horizontal.emplace_back(t, input.GetAxis("Horizontal"));
  }
  EXPECT_EQ(eHeld, (std::vector<double>{1.5, 1.625}));
  EXPECT_EQ(cHeld, (std::vector<double>{0.375}));
  EXPECT_EQ(fireDown, (std::vector<double>{0.5}));
  EXPECT_EQ(fireUp, (std::vector<double>{0.75}));
  EXPECT_EQ(horizontal, (std::vector<std::pair<double, float>>{
                            {0.375, 0.25f}, {0.5, 1.0f}, {0.625, 1.0f}, {0.75, 0.25f}, {0.875, 0.25f}}));
  EXPECT_TRUE(script.timelineDone());
}

TEST_F(InputTest, TimelineKeepsItsTimesLateInALongRun) {
  // Past 65536 s a float clock moves in steps of 1/128 s, coarser than these frames.
  world.time().SetMaximumDeltaTime(100000.0f);
  // One huge step reaches the late time at once; the limit on a step was raised above it first.
  world.Step(65536.0f);
  // At 65536.0 this is not due yet. On the next frame a float clock would still read 65536 and
  // miss it, so both the event time and the clock must be kept as doubles.
  script.PressKey(KeyCode::E, 65536.002, 1.0);
  world.Step(0.003f);  // 65536.003 s, which a float reads as 65536
  EXPECT_TRUE(input.GetKeyDown(KeyCode::E));
}

TEST_F(InputTest, TimelineEventsAddedLateStillPlay) {
  // Two steps bring the clock to 0.25 s, so the window from 0 to 0.01 s is wholly in the past when
  // the press is added.
  world.Step(kDt);
  world.Step(kDt);
  // Already in the past when added: plays on the next frame, once.
  script.PressKey(KeyCode::Q, 0.0, 0.01);
  world.Step(kDt);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Q));
  // The late press has been shown for its one frame, so this frame must report the release.
  world.Step(kDt);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Q));
}

}  // namespace
}  // namespace stackup
