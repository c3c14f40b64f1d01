#pragma once
// A run's input, frame by frame, kept as the changes between frames. Written and read as
// text; the format is described in content/README.md under "Input recordings".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/input/InputFrame.h"

namespace stackup {

struct InputChange {
  enum class Kind : std::uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, Axis, Pointer };
  std::uint64_t frame = 0;  // 0 is the first recorded frame
  Kind kind = Kind::KeyDown;
  int code = 0;  // key code, Button or Axis
  float value = 0.0f;  // the axis value, for Kind::Axis; the pointer's x for Kind::Pointer
  float value2 = 0.0f; // the pointer's y, for Kind::Pointer

  bool operator==(const InputChange&) const = default;
};

struct InputRecording {
  std::uint64_t frameCount = 0;      // frames 0 .. frameCount-1 were recorded
  std::vector<InputChange> changes;  // in frame order; every frame starts from the one before

  bool operator==(const InputRecording&) const = default;
};

// The recording's text form; ParseInputRecording reads it back exactly.
std::string WriteInputRecording(const InputRecording& recording);
// Reads a recording's text. On failure the message is "line N: <what is wrong>" and out is
// left empty.
LoadStatus ParseInputRecording(std::string_view text, InputRecording& out);

// File forms of the above: a failed load says "<path>: line N: ..." or "cannot read <path>";
// a failed save sets error to "cannot write <path>".
LoadStatus LoadInputRecording(const std::filesystem::path& path, InputRecording& out);
bool SaveInputRecording(const std::filesystem::path& path, const InputRecording& recording, std::string& error);

}  // namespace stackup
