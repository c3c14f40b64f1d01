#pragma once
// The scene's named sounds and the footstep clip sets, kept in content/audio/sounds.json
// (format in content/README.md, "Sounds"). A scene builder hands `sounds` and the bus to the
// scene's AudioManager and a footstep set to each SoundManager before they wake.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "game/shared/AudioManager.h"

namespace stackup {

inline constexpr std::string_view kSoundTableFile = "audio/sounds.json";

struct FootstepSet {
  std::vector<std::string> clips;
  float soundRange = 2.0f;
};

struct SoundTable {
  std::string mixerGroup;
  std::vector<Sound> sounds;
  std::map<std::string, FootstepSet, std::less<>> footsteps;  // by owner: "player", "hostile", "ally"
};

// Parse a sound table text from `file` (used in messages only). On failure the status names
// the place and the problem; `out` is only written on success.
LoadStatus ParseSoundTable(std::string_view json, SoundTable& out, std::string_view file = "sound table");
// Read and parse a sound table file; the message starts with the file's path.
LoadStatus LoadSoundTable(const std::filesystem::path& file, SoundTable& out);

}  // namespace stackup
