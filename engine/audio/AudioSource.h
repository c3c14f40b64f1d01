#pragma once
// Plays clips by name on its object. Headless there is no sound: the World's AudioSystem
// times each clip by its length from the clip table and records every start, so tests and
// bots can ask what was heard.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

class AudioSystem;

class AudioSource : public Behaviour<AudioSource> {
 public:
  // --- settings (plain fields; read at each start and each frame) ----------------------
  std::string clip;            // clip name in the clip table; empty = none
  bool loop = false;           // the clip starts over at its end instead of stopping
  float volume = 1.0f;         // 0..1 (clamped when used)
  float pitch = 1.0f;          // playback rate; a clip lasts length / |pitch|
  float minDistance = 1.0f;    // full volume up to here (spatial sources)
  float maxDistance = 500.0f;  // silent from here on (spatial sources)
  float spatialBlend = 0.0f;   // 0 = heard the same everywhere, 1 = fully by distance
  bool mute = false;
  bool playOnAwake = true;     // start `clip` each time the source becomes enabled
  AudioMixerGroup* outputAudioMixerGroup = nullptr;  // owned by the AudioSystem

  void OnEnable() override;
  void OnDisable() override;

  // Start `clip` from its beginning; a source already playing restarts (never stacks).
  // Disabled source, empty clip or no AudioSystem: one log line, nothing plays.
  void Play();
  // Stop the clip and every one-shot.
  void Stop();
  // Play `oneShotClip` once on top of whatever plays, at volume × volumeScale; it does not
  // change `clip` and does not loop.
  void PlayOneShot(std::string_view oneShotClip, float volumeScale = 1.0f);
  // Whether the clip or any one-shot is still sounding.
  bool isPlaying() const { return playing_ || !oneShots_.empty(); }
  // Seconds into the current clip (0 when stopped).
  float time() const { return playing_ ? time_ : 0.0f; }

  // Volume a listener at `listener` hears: volume × group volume, faded linearly between
  // min and max distance by the spatial blend; 0 when muted.
  float VolumeAt(const Vec3& listener) const;

  // Move playback on by `dt` seconds of real time; the AudioSystem calls this each frame.
  void Advance(float dt);

 private:
  friend class AudioSystem;
  struct Voice {
    std::string clip;
    float time = 0.0f;
    float length = 0.0f;
  };
  void Warn(const std::string& key, const std::string& text);

  bool playing_ = false;
  float time_ = 0.0f;
  float length_ = 0.0f;
  std::vector<Voice> oneShots_;
  std::set<std::string, std::less<>> warned_;
  std::size_t systemIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace stackup
