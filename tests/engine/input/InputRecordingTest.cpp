/*
 * Checks that input captured from a running world can be played back frame for frame, and that its
 * text form is read and written strictly. PlayScripted drives one World from a scripted source
 * while recording; Replay gives the recording to a second, fresh World. Both reduce a frame to a
 * Seen, so two runs compare with ==, and the recording goes through its text form between them.
 * The other tests build recordings by hand to pin what happens after the last frame, what a person
 * may type and which error a malformed line gives.
 */
#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/RecordedInputSource.h"
#include "engine/input/ScriptedInputSource.h"

namespace stackup {
namespace {

// Both runs must step by this same amount. The scripted times below are in seconds, so a press at
// 0.1 s lands around frame 6.
constexpr float kDt = 1.0f / 60.0f;

// Every frame a World's input showed, with its edges, for comparing two runs.
struct Seen {
  InputFrame frame;
  // Kept beside the frame so that a replay with the right held state but a different press or
  // release edge still compares unequal.
  bool eDown, eUp, fireDown, fireUp;
  bool operator==(const Seen&) const = default;
};

Seen Look(const Input& input) {
  return {input.frame(), input.GetKeyDown(KeyCode::E), input.GetKeyUp(KeyCode::E), input.GetButtonDown(Button::Fire1),
          input.GetButtonUp(Button::Fire1)};
}

// A busy minute of play in miniature: taps, holds, a stick and look drags of awkward values.
std::vector<Seen> PlayScripted(int frames, InputRecording* recording) {
  // The script is fully set up before the first step, because its timed events are measured on
  // this world's clock from zero.
  World world;
  Input& input = world.Install(std::make_unique<Input>(world));
  ScriptedInputSource& script = input.SetSource(std::make_unique<ScriptedInputSource>());
  script.PressKey(KeyCode::E, 0.1, 0.2);
  // At 0.001 s this tap is far shorter than a 1/60 s frame, yet the timeline still shows it for
  // one frame, so the recording has to carry a press and a release on neighbouring frames.
  script.PressKey(KeyCode::E, 0.5, 0.001);
  script.PressKey(KeyCode::Alpha1, 0.2, 1.0);
  script.PressButton(Button::Fire1, 0.3, 0.5);
  script.HoldAxis(Axis::Vertical, 1.0f, 0.0, 0.4);
  // Started before the first Step, so the first frame is captured and frameCount comes out equal
  // to the number of steps.
  input.StartRecording();
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    // Values such as 1/5 at i = 2 have no exact binary or short decimal form, so the text must
    // carry enough digits to give back the same float.
    script.SetAxis(Axis::MouseX, i % 7 == 0 ? 0.0f : 1.0f / static_cast<float>(i + 3));
    // A negative number times zero is also -0, so i % 3 == 0 gives -0 too. Frame 20 would
    // otherwise be -2e-7; it is forced to -0 because the replay test looks at the sign of that
    // frame.
    script.SetAxis(Axis::MouseY, i == 20 ? -0.0f : -1.0e-7f * static_cast<float>(i % 3));
    script.SetKey(KeyCode::Mouse0, i >= 30 && i < 33);
    // A finger that moves every few frames, to odd sub-pixel places and back to the origin.
    if (i % 5 == 0) script.SetPointer({i == 40 ? 0.0f : 960.25f + static_cast<float>(i) / 3.0f, static_cast<float>(i % 2)});
    // The controls are set before the step because the snapshot is taken as the frame begins. Look
    // then reads what that same frame showed.
    world.Step(kDt);
    seen.push_back(Look(input));
  }
  *recording = input.StopRecording();
  return seen;
}

// Takes the recording by value so it can be moved into the player while the caller keeps its own.
// Input::Replay supplies the source here, so no script is installed.
std::vector<Seen> Replay(InputRecording recording, int frames) {
  World world;
  Input& input = world.Install(std::make_unique<Input>(world));
  input.Replay(std::move(recording));
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    world.Step(kDt);
    seen.push_back(Look(input));
  }
  return seen;
}

TEST(InputRecordingTest, RecordThenReplayGivesIdenticalFrames) {
  constexpr int kFrames = 90;
  InputRecording recording;
  const std::vector<Seen> original = PlayScripted(kFrames, &recording);
  ASSERT_EQ(recording.frameCount, static_cast<std::uint64_t>(kFrames));

  // Through the text form, so the file is what is tested.
  const std::string text = WriteInputRecording(recording);
  InputRecording parsed;
  const LoadStatus read = ParseInputRecording(text, parsed);
  ASSERT_TRUE(read) << read.message;
  // Equality of the data tests the text form alone; the replay that follows tests playback, so a
  // failure tells which half broke.
  EXPECT_EQ(parsed, recording);
  const std::vector<Seen> replayed = Replay(parsed, kFrames);
  ASSERT_EQ(replayed.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) EXPECT_TRUE(replayed[i] == original[i]) << "frame " << i;
  // Comparing floats with == treats -0 and 0 as equal, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(replayed[20].frame.axis(Axis::MouseY))) << "-0 replays as -0";
}

// E goes down on frame 0 and the recording has no matching release. With frameCount 2, frames 0
// and 1 hold it; the third step is past the end, where E reads as released and the axis as 0. The
// player counts as finished once its last frame has played, while E is still held.
TEST(InputRecordingTest, AfterTheLastFrameNothingIsHeld) {
  InputRecording recording;
  recording.frameCount = 2;
  recording.changes = {{0, InputChange::Kind::KeyDown, 101, 0.0f}, {0, InputChange::Kind::Axis, 0, 0.5f}};
  World world;
  Input& input = world.Install(std::make_unique<Input>(world));
  RecordedInputSource& player = input.Replay(recording);
  world.Step(kDt);
  EXPECT_FALSE(player.finished());
  world.Step(kDt);
  EXPECT_TRUE(input.GetKey(KeyCode::E));
  EXPECT_TRUE(player.finished());
  world.Step(kDt);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::E));
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST(InputRecordingTest, FileRoundTripAndHandWrittenForm) {
  std::string dir = (std::filesystem::temp_directory_path() / "stackup-input-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, which is why dir is a
  // non-const string.
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  // What a person might type: comments, blank lines, CRLF, extra spaces, a two-word axis.
  const std::string hand =
      "stackup-input 1\r\n"
      "# a short tap of E, then a look to the left\r\n"
      "\r\n"
      "0 down 101\r\n"
      "2   up 101\r\n"
      "2 axis -0.5 Mouse X\r\n"
      "3 press Fire1\r\n"
      "4 point 960.5 900\r\n"
      "5 end\r\n";
  InputRecording parsed;
  const LoadStatus read = ParseInputRecording(hand, parsed);
  ASSERT_TRUE(read) << read.message;
  // Comments and blank lines leave no change behind. The end line's frame becomes frameCount, 5
  // here, which puts the last change, on frame 4, inside the recording.
  const InputRecording expected{5,
                                {{0, InputChange::Kind::KeyDown, 101, 0.0f},
                                 {2, InputChange::Kind::KeyUp, 101, 0.0f},
                                 {2, InputChange::Kind::Axis, static_cast<int>(Axis::MouseX), -0.5f},
                                 {3, InputChange::Kind::ButtonDown, static_cast<int>(Button::Fire1), 0.0f},
                                 {4, InputChange::Kind::Pointer, 0, 960.5f, 900.0f}}};
  EXPECT_EQ(parsed, expected);

  const std::string path = dir + "/run.input";
  std::string error;
  ASSERT_TRUE(SaveInputRecording(path, parsed, error)) << error;
  InputRecording loaded;
  const LoadStatus load = LoadInputRecording(path, loaded);
  ASSERT_TRUE(load) << load.message;
  EXPECT_EQ(loaded, expected);

  const LoadStatus missing = LoadInputRecording(dir + "/missing.input", loaded);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message.find("cannot read"), std::string::npos) << missing.message;
  std::filesystem::remove_all(dir);
}

TEST(InputRecordingTest, MalformedRecordingsAreRejectedNamingLineAndProblem) {
  const std::string h = "stackup-input 1\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "line 1: empty file"},
      {"hello\n0 end\n", "line 1: not an input recording"},
      {"stackup-input 2\n0 end\n", "line 1: recording version 2 is not supported"},
      {h + "0 down 999\n1 end\n", "line 2: unknown key code 999"},
      {h + "0 down E\n1 end\n", "line 2: bad key code 'E'"},
      {h + "0 down 101 102\n1 end\n", "line 2: expected one key code"},
      {h + "0 down 101\n1 down 101\n2 end\n", "line 3: key 101 is already down"},
      {h + "# fine\n0 up 101\n1 end\n", "line 3: key 101 is not down"},
      {h + "5 down 101\n3 up 101\n6 end\n", "line 3: frame 3 comes after frame 5"},
      {h + "x down 101\n1 end\n", "line 2: bad frame number 'x'"},
      {h + "-1 down 101\n1 end\n", "line 2: bad frame number '-1'"},
      {h + "0\n1 end\n", "line 2: missing event"},
      {h + "0 press Jump\n1 end\n", "line 2: unknown button 'Jump'"},
      {h + "0 release Fire2\n1 end\n", "line 2: button Fire2 is not pressed"},
      {h + "0 axis 0.5 Mouse Z\n1 end\n", "line 2: unknown axis 'Mouse Z'"},
      {h + "0 axis nan Horizontal\n1 end\n", "line 2: bad axis value 'nan'"},
      {h + "0 axis 1e999 Horizontal\n1 end\n", "line 2: bad axis value '1e999'"},
      {h + "0 axis Horizontal\n1 end\n", "line 2: expected a value and an axis name"},
      {h + "0 jump 5\n1 end\n", "line 2: unknown event 'jump'"},
      {h + "0 point 10\n1 end\n", "line 2: expected x and y after 'point'"},
      {h + "0 point 10 20 30\n1 end\n", "line 2: expected x and y after 'point'"},
      {h + "0 point inf 20\n1 end\n", "line 2: bad pointer x 'inf'"},
      {h + "0 point 10 y\n1 end\n", "line 2: bad pointer y 'y'"},
      {h + "0 down 101\n", "line 2: the recording stops without its end line"},
      {h + "4 down 101\n4 end\n", "line 3: end frame 4 must come after the last change (frame 4)"},
      {h + "3 end\n2 down 101\n", "line 3: text after the end line"},
      {h + "3 end now\n", "line 2: unexpected text after 'end'"},
  };
  for (const Case& c : cases) {
    InputRecording out;
    // A leftover value, so that a parser which fails without resetting its output is caught by the
    // last check.
    out.frameCount = 77;
    const LoadStatus s = ParseInputRecording(c.text, out);
    EXPECT_FALSE(s) << c.text;
    // rfind from position 0 can match only at the start, making this a prefix test; the message
    // may go on after the expected text.
    EXPECT_EQ(s.message.rfind(c.error, 0), 0u) << "got: " << s.message << "\nfor:\n" << c.text;
    EXPECT_EQ(out, InputRecording{}) << "nothing half-read is handed out";
  }
}

}  // namespace
}  // namespace stackup
