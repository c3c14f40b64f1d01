#pragma once
// Where Input's frames come from: the touch controls or keyboard of a window, a script for
// tests and bots, or a recording being replayed.
#include "engine/input/InputFrame.h"

namespace stackup {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fill frame (cleared by the caller) with the state of the frame that starts at `time`
  // (unscaled seconds since the World started). Called exactly once per frame.
  virtual void Sample(double time, InputFrame& frame) = 0;
};

}  // namespace stackup
