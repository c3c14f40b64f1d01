/*
 * Keeps the playback clock of one source: a main clip and a list of overlapping one-shots, timed
 * by lengths asked of the AudioSystem at each start. Enabling registers the source with that
 * system, which calls Advance each frame while it plays; disabling stops and unregisters it. Play
 * and PlayOneShot also report each start to AudioSystem::Record, which calls back VolumeAt when
 * there is a listener.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace stackup {

void AudioSource::OnEnable() {
  if (AudioSystem* sys = world().Get<AudioSystem>()) sys->Add(*this);
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (AudioSystem* sys = world().Get<AudioSystem>()) sys->Remove(*this);
}

// Logs once per key for the life of the source. Play and PlayOneShot share their keys, so a
// warning from one silences the same key in the other.
void AudioSource::Warn(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) world().log().Warn("AudioSource on '" + gameObject().name() + "': " + text);
}

void AudioSource::Play() {
  AudioSystem* sys = world().Get<AudioSystem>();
  if (!sys) return Warn("#nosystem", "no AudioSystem in this World, nothing plays");
  if (!isActiveAndEnabled()) return Warn("#disabled", "cannot play while disabled or inactive");
  if (clip.empty()) return Warn("#noclip", "Play without a clip");
  playing_ = true;
  time_ = 0.0f;
  length_ = sys->ClipLength(clip);
  sys->Record(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0.0f;
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::string_view oneShotClip, float volumeScale) {
  AudioSystem* sys = world().Get<AudioSystem>();
  if (!sys) return Warn("#nosystem", "no AudioSystem in this World, nothing plays");
  if (!isActiveAndEnabled()) return Warn("#disabled", "cannot play while disabled or inactive");
  if (oneShotClip.empty()) return Warn("#noclip", "PlayOneShot without a clip");
  oneShots_.push_back({std::string(oneShotClip), 0.0f, sys->ClipLength(oneShotClip)});
  sys->Record(*this, oneShotClip, std::max(0.0f, volumeScale), true);
}

float AudioSource::VolumeAt(const Vec3& listener) const {
  if (mute || (outputAudioMixerGroup && outputAudioMixerGroup->mute)) return 0.0f;
  float v = mathf::Clamp01(volume) * (outputAudioMixerGroup ? mathf::Clamp01(outputAudioMixerGroup->volume) : 1.0f);
  const float d = Distance(transform().position(), listener);
  // Linear fade so that shrinking maxDistance to 0 really silences a source.
  float fade = 1.0f;
  if (d >= maxDistance) fade = 0.0f;
  else if (d > minDistance) fade = 1.0f - (d - minDistance) / std::max(1e-6f, maxDistance - minDistance);
  // For minDistance 1, maxDistance 5 and a distance of 3, fade is 0.5; a spatialBlend of 0.5 then
  // gives a factor of 0.75.
  return v * mathf::Lerp(1.0f, fade, mathf::Clamp01(spatialBlend));
}

void AudioSource::Advance(float dt) {
  // The sign of pitch is dropped: -2 runs the clock forward at double rate, and 0 holds it still.
  const float step = std::max(0.0f, dt) * std::fabs(pitch);
  if (playing_) {
    time_ += step;
    if (time_ >= length_) {
      if (loop && length_ > 0.0f) {
        // The overshoot carries into the next pass: with a length of 2, a time of 2.5 becomes 0.5.
        // A zero length is kept out because fmod by 0 gives NaN.
        time_ = std::fmod(time_, length_);
      } else {
        playing_ = false;
        time_ = 0.0f;
      }
    }
  }
  if (oneShots_.empty()) return;
  for (auto& v : oneShots_) v.time += step;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.time >= v.length; }),
                  oneShots_.end());
}

}  // namespace stackup
