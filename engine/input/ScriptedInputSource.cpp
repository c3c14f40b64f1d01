/*
 * Builds each frame from hand-set state with timed events laid on top. Events wait in pending_,
 * move to active_ once their start is reached, and leave after their end; Sample expects time to
 * move forward from call to call.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace stackup {

void ScriptedInputSource::PressKey(KeyCode key, double at, double duration) {
  Add({Kind::Key, static_cast<int>(key), 0.0f, at, at + duration});
}

void ScriptedInputSource::PressButton(Button button, double at, double duration) {
  Add({Kind::Button, static_cast<int>(button), 0.0f, at, at + duration});
}

void ScriptedInputSource::HoldAxis(Axis axis, float value, double at, double duration) {
  Add({Kind::Axis, static_cast<int>(axis), value, at, at + duration});
}

void ScriptedInputSource::Add(Event event) {
  // Among equal starts the earlier-added event stays nearer the back and so applies first.
  const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Event& e) { return e.start < event.start; });
  pending_.insert(it, event);
}

void ScriptedInputSource::Sample(double time, InputFrame& frame) {
  // Runs before due events move in, so a tap from 1.50 to 1.51 still shows in a frame at 1.52 and
  // is dropped at the next.
  std::erase_if(active_, [time](const Event& e) { return e.seen && time >= e.end; });
  while (!pending_.empty() && pending_.back().start <= time) {
    active_.push_back(pending_.back());
    pending_.pop_back();
  }
  frame = held_;
  // Events apply in the order they became active, so of two on one axis the later arrival wins.
  for (Event& e : active_) {
    switch (e.kind) {
      case Kind::Key: frame.SetKey(static_cast<KeyCode>(e.code), true); break;
      case Kind::Button: frame.SetButton(static_cast<Button>(e.code), true); break;
      case Kind::Axis: frame.SetAxis(static_cast<Axis>(e.code), e.value); break;
    }
    e.seen = true;
  }
}

}  // namespace stackup
