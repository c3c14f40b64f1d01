/*
 * Rebuilds full input frames from a change list by applying the changes due at each sample to a
 * running state and copying that state out. The position advances by calls, not by time, so the
 * caller must sample once per frame.
 */
#include "engine/input/RecordedInputSource.h"

namespace stackup {

void RecordedInputSource::Sample(double time, InputFrame& frame) {
  if (finished()) {
    frame.Clear();
    // Counting goes on past the end, so framesPlayed() does too.
    ++frame_;
    return;
  }
  const auto& changes = recording_.changes;
  // next_ survives between calls, so a change is visited once. With changes in frames 0, 0 and 3,
  // the first sample applies two and the next two samples repeat the state unchanged.
  for (; next_ < changes.size() && changes[next_].frame <= frame_; ++next_) {
    const InputChange& c = changes[next_];
    // A recording built in code is not checked like a parsed one; skip what is out of range.
    const bool button = c.kind == InputChange::Kind::ButtonDown || c.kind == InputChange::Kind::ButtonUp;
    if (button && (c.code < 0 || c.code >= static_cast<int>(kButtonCount))) continue;
    if (c.kind == InputChange::Kind::Axis && (c.code < 0 || c.code >= static_cast<int>(kAxisCount))) continue;
    switch (c.kind) {
      case InputChange::Kind::KeyDown: state_.SetKey(static_cast<KeyCode>(c.code), true); break;
      case InputChange::Kind::KeyUp: state_.SetKey(static_cast<KeyCode>(c.code), false); break;
      case InputChange::Kind::ButtonDown: state_.SetButton(static_cast<Button>(c.code), true); break;
      case InputChange::Kind::ButtonUp: state_.SetButton(static_cast<Button>(c.code), false); break;
      case InputChange::Kind::Axis: state_.SetAxis(static_cast<Axis>(c.code), c.value); break;
      case InputChange::Kind::Pointer: state_.pointer = {c.value, c.value2}; break;
    }
  }
  frame = state_;
  ++frame_;
}

}  // namespace stackup
