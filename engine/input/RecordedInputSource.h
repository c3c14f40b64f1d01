#pragma once
// Replays a recording frame by frame: the n-th frame sampled is the n-th frame recorded.
// After the last recorded frame nothing is held.
#include "engine/input/InputRecording.h"
#include "engine/input/InputSource.h"

namespace stackup {

class RecordedInputSource final : public InputSource {
 public:
  explicit RecordedInputSource(InputRecording recording) : recording_(std::move(recording)) {}

  void Sample(double time, InputFrame& frame) override;
  // True once every recorded frame has been replayed.
  bool finished() const { return frame_ >= recording_.frameCount; }
  // Frames replayed so far.
  std::uint64_t framesPlayed() const { return frame_; }

 private:
  InputRecording recording_;
  InputFrame state_;
  std::uint64_t frame_ = 0;
  std::size_t next_ = 0;
};

}  // namespace stackup
