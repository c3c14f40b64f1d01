// Arbitrary bytes as an input recording: the parser must refuse with "line N: ..." or accept
// without crashing, and what it accepts must write back to a text that parses to the same
// recording.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  stackup::InputRecording recording;
  if (const stackup::LoadStatus s = stackup::ParseInputRecording(text, recording); !s) {
    if (s.message.rfind("line ", 0) != 0 || !recording.changes.empty()) std::abort();
    return 0;
  }
  stackup::InputRecording again;
  if (!stackup::ParseInputRecording(stackup::WriteInputRecording(recording), again) || !(again == recording))
    std::abort();
  return 0;
}
