/*
 * Turns whole input frames into a compact change list by diffing each one against a kept copy of
 * the previous frame. Capture appends the differences and counts the frame even when nothing
 * changed; Take hands the result over and resets the list and the copy together.
 */
#include "engine/input/InputRecorder.h"

#include <cstring>

namespace stackup {

void InputRecorder::Capture(const InputFrame& frame) {
  // The index is the count before the increment, so the first frame is 0.
  const std::uint64_t index = recording_.frameCount++;
  const auto add = [&](InputChange::Kind kind, int code, float value, float value2 = 0.0f) {
    recording_.changes.push_back({index, kind, code, value, value2});
  };
  const std::bitset<kKeyCodeLimit> changed = frame.keys ^ last_.keys;
  if (changed.any()) {
    for (int code = 1; code < kKeyCodeLimit; ++code) {
      if (!changed.test(static_cast<std::size_t>(code))) continue;
      add(frame.keys.test(static_cast<std::size_t>(code)) ? InputChange::Kind::KeyDown : InputChange::Kind::KeyUp, code,
          0.0f);
    }
  }
  for (std::size_t b = 0; b < kButtonCount; ++b) {
    if (frame.buttons[b] != last_.buttons[b]) {
      add(frame.buttons[b] ? InputChange::Kind::ButtonDown : InputChange::Kind::ButtonUp, static_cast<int>(b), 0.0f);
    }
  }
  for (std::size_t a = 0; a < kAxisCount; ++a) {
    // Compared bit for bit, so -0 and 0 are told apart and the replay is exact.
    if (std::memcmp(&frame.axes[a], &last_.axes[a], sizeof(float)) != 0) {
      add(InputChange::Kind::Axis, static_cast<int>(a), frame.axes[a]);
    }
  }
  if (std::memcmp(&frame.pointer, &last_.pointer, sizeof(Vec2)) != 0)
    add(InputChange::Kind::Pointer, 0, frame.pointer.x, frame.pointer.y);
  last_ = frame;
}

InputRecording InputRecorder::Take() {
  InputRecording out = std::move(recording_);
  recording_ = {};
  // Without this reset, keys held across Take would show no change and be missing from the next
  // recording.
  last_.Clear();
  return out;
}

}  // namespace stackup
