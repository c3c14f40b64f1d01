#pragma once
// A pooled gun-sound emitter: plays the shot of one gun where it was fired, then goes back
// to the pool after a second.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AudioSource;

class GunSoundManager : public Behaviour<GunSoundManager> {
 public:
  const MethodTable& Methods() const override;
  // Plays AllSounds[soundIndex]; only index 2 sets the audible distance (to 20).
  void OnEnable() override;
  void ReturnToPool();

  std::vector<std::string> AllSounds;  // editor: clip names by gun sound index
  Ref<AudioSource> source;
  int soundIndex = 0;
};

}  // namespace stackup
