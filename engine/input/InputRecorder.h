#pragma once
// Captures Input's frames as a recording: each frame is stored as its changes from the one
// before, the first from a frame with nothing held.
#include "engine/input/InputRecording.h"

namespace stackup {

class InputRecorder {
 public:
  // Appends one frame.
  void Capture(const InputFrame& frame);
  // Everything captured so far.
  const InputRecording& recording() const { return recording_; }
  // Hands over the recording and starts a new, empty one.
  InputRecording Take();

 private:
  InputFrame last_;
  InputRecording recording_;
};

}  // namespace stackup
