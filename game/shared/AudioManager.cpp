/*
 * Plays and stops sounds by name: Awake gives each table entry its own AudioSource, and Play and
 * Stop look the entry up and act on that source.
 */
#include "game/shared/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup {

void AudioManager::Awake() {
  for (Sound& s : sounds) {
    AudioSource& source = gameObject().AddComponent<AudioSource>();
    // Sounds wait to be asked for; none starts on its own when the scene comes up.
    source.playOnAwake = false;
    source.clip = s.clip;
    source.loop = s.loop;
    source.outputAudioMixerGroup = mixerGroup;
    s.source = &source;
  }
}

// If two entries share a name, the first one wins.
Sound* AudioManager::Find(std::string_view name) {
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  world().log().Warn("Sound: " + std::string(name) + " not found!");
  return nullptr;
}

void AudioManager::Play(std::string_view name) {
  Sound* s = Find(name);
  if (!s) return;
  AudioSource* source = s->source.get();
  if (!source) return;
  Random& random = world().random();
  // Half the variance applies each way: volume 0.8 with variance 0.5 gives 0.6 to 1.0. Each play
  // draws afresh from the stored value, so changes do not add up.
  source->volume = s->volume * (1.0f + random.Range(-s->volumeVariance / 2.0f, s->volumeVariance / 2.0f));
  source->pitch = s->pitch * (1.0f + random.Range(-s->pitchVariance / 2.0f, s->pitchVariance / 2.0f));
  source->Play();
}

void AudioManager::Stop(std::string_view name) {
  if (Sound* s = Find(name))
    if (AudioSource* source = s->source.get()) source->Stop();
}

}  // namespace stackup
