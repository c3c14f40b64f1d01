#pragma once
// Input for tests and bots: state set by hand, which holds until changed, plus a timeline
// of timed presses ("at 1.5 s press E for 0.2 s") laid over it.
#include <vector>

#include "engine/input/InputSource.h"

namespace stackup {

class ScriptedInputSource final : public InputSource {
 public:
  // Hand-set state, seen by every following frame until changed.
  void SetKey(KeyCode key, bool held) { held_.SetKey(key, held); }
  void SetButton(Button button, bool held) { held_.SetButton(button, held); }
  void SetAxis(Axis axis, float value) { held_.SetAxis(axis, value); }
  // The pointer's screen position (pixels from the bottom-left) until moved again.
  void SetPointer(Vec2 position) { held_.pointer = position; }
  // Releases every hand-set key and button and zeroes the axes; the timeline stays.
  void ReleaseAll() { held_.Clear(); }

  // Timeline, in unscaled seconds. An event is seen in every frame that starts in
  // [at, at + duration), and in at least one frame however short it is, so a tap is never lost.
  void PressKey(KeyCode key, double at, double duration);
  void PressButton(Button button, double at, double duration);
  // The axis reads value while the event lasts, over whatever was set by hand.
  void HoldAxis(Axis axis, float value, double at, double duration);
  // True when no timed event is waiting or held (one that just ended counts until the next frame).
  bool timelineDone() const { return pending_.empty() && active_.empty(); }

  void Sample(double time, InputFrame& frame) override;

 private:
  enum class Kind : std::uint8_t { Key, Button, Axis };
  struct Event {
    Kind kind;
    int code;
    float value;
    double start, end;
    bool seen = false;
  };
  void Add(Event event);

  InputFrame held_;
  std::vector<Event> pending_;  // latest start first, so the next due event is at the back
  std::vector<Event> active_;   // in start order
};

}  // namespace stackup
