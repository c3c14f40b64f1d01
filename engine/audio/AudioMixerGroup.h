#pragma once
// A named bus that audio sources send to; its volume and mute apply to all of them.
// Owned by the World's AudioSystem, which hands out stable references by name.
#include <string>

namespace stackup {

struct AudioMixerGroup {
  std::string name;
  float volume = 1.0f;  // 0..1, multiplies the volume of every source in the group
  bool mute = false;
};

}  // namespace stackup
