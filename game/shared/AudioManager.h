#pragma once
// The scene's table of named sounds ("woosh", "Ambience", the guns' reload sounds...), played
// and stopped by name from anywhere. Each play spreads volume and pitch a little so repeated
// sounds do not sound canned. One per scene; users find it by type.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AudioSource;
struct AudioMixerGroup;

struct Sound {
  std::string name;            // lookup key
  std::string clip;            // clip name in the clip table
  float volume = 0.75f;
  float volumeVariance = 0.1f;  // relative spread: each play lands within ± half of it
  float pitch = 1.0f;
  float pitchVariance = 0.1f;
  bool loop = false;
  Ref<AudioSource> source{};   // made at set-up, one per sound
};

class AudioManager : public Behaviour<AudioManager> {
 public:
  // Give every sound an audio source of its own on this object.
  void Awake() override;

  // Play the first sound of that name from the start with a fresh volume and pitch spread;
  // "Sound: <name> not found!" on the console if there is none.
  void Play(std::string_view name);
  // Stop the first sound of that name; the same warning if there is none.
  void Stop(std::string_view name);

  AudioMixerGroup* mixerGroup = nullptr;  // the bus of all its sounds (owned by the AudioSystem)
  std::vector<Sound> sounds;

 private:
  Sound* Find(std::string_view name);
};

}  // namespace stackup
