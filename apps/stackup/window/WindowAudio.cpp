/*
 * Turns the sounds a World started into synthesized voices and mixes them in SDL's audio callback.
 * Play collects one-shots and loops first, then merges them into voices_ under the device lock;
 * SDL holds the same lock while it runs Mix, which advances the voices. One-shots leave the list
 * in Mix when their time is up, loops leave it in Play when their source stops.
 */
#include "apps/stackup/window/WindowAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace stackup::gl {

namespace {

constexpr std::size_t kMaxVoices = 32;

// The result depends only on the name's bytes, so a clip sounds the same in each run. The cast
// keeps bytes above 127 from being sign-extended.
std::uint32_t NameHash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

}  // namespace

WindowAudio::~WindowAudio() {
  if (device_) {
    // Closing the device ends the callback, so Mix no longer reads voices_ when the members are
    // destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool WindowAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &WindowAudio::Mix;
  want.userdata = this;
  // With no changes allowed (the last 0), SDL converts to the device's own format, so Mix can
  // count on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = have.freq;
  // SDL opens a device paused; rate_ is set before this lets Mix run.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowAudio::Play(const World& world) {
  const AudioSystem* audio = world.Get<AudioSystem>();
  if (!audio) return;
  auto voiceOf = [&](const std::string& clip, float volume, float pitch) {
    const std::uint32_t h = NameHash(clip);
    Voice v;
    v.frequency = 180.0f + static_cast<float>(h % 700);
    v.noise = static_cast<float>((h >> 12) % 100) / 100.0f;
    v.volume = std::clamp(volume, 0.0f, 1.0f) * 0.4f;
    // The lower bound also keeps the division below from dividing by zero.
    v.pitch = std::clamp(std::fabs(pitch), 0.1f, 4.0f);
    // A 2 s clip at pitch 0.5 would last 4 s and is cut to 3.
    v.length = std::min(audio->ClipLength(clip) / v.pitch, 3.0f);
    v.seed = h | 1u;
    return v;
  };

  // One-shots and plain starts; loops are followed below, source by source.
  const std::vector<AudioPlay> plays = audio->StartedThisFrame();
  started_ += plays.size();
  std::vector<Voice> fresh;
  for (const AudioPlay& p : plays) {
    // A negative heard volume falls back to the volume of the play itself.
    const float volume = p.heard >= 0 ? p.heard : p.volume;
    if (!p.loop && volume > 0.001f) fresh.push_back(voiceOf(p.clip, volume, p.pitch));
  }
  const AudioListener* listener = audio->listener();
  const Vec3 ear = listener ? listener->transform().position() : Vec3{};
  std::vector<std::pair<const AudioSource*, Voice>> looping;
  for (const AudioSource* s : world.FindObjectsOfType<AudioSource>())
    if (s->loop && s->isPlaying() && !s->clip.empty()) {
      Voice v = voiceOf(s->clip, listener ? s->VolumeAt(ear) : s->volume, s->pitch);
      // Loops are not cut to 3 s, and the floor keeps fmod in Mix from dividing by zero.
      v.length = std::max(audio->ClipLength(s->clip) / v.pitch, 0.05f);
      v.source = s;
      looping.emplace_back(s, v);
    }
  loops_.clear();
  for (const auto& loop : looping) loops_.push_back(loop.first);
  if (!device_) return;

  // The voices are built before the lock is taken, so the callback waits only for the merge.
  SDL_LockAudioDevice(device_);
  // Loops that stopped fall silent; those still going follow their source's volume.
  std::erase_if(voices_, [&](const Voice& v) {
    return v.source && std::find(loops_.begin(), loops_.end(), v.source) == loops_.end();
  });
  for (const auto& loop : looping) {
    const void* source = loop.first;
    auto it = std::find_if(voices_.begin(), voices_.end(), [source](const Voice& o) { return o.source == source; });
    if (it == voices_.end()) {
      voices_.push_back(loop.second);
    } else {
      // The voice keeps its time and seed, so the loop goes on instead of starting again.
      it->volume = loop.second.volume;
      it->pitch = loop.second.pitch;
    }
  }
  for (const Voice& v : fresh) {
    if (voices_.size() >= kMaxVoices) {
      // The oldest one-shot makes room; loops stay.
      auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.source; });
      // Voices are appended, so the first one without a source is the oldest. When loops hold all
      // the places, the remaining one-shots are dropped.
      if (oldest == voices_.end()) break;
      voices_.erase(oldest);
    }
    voices_.push_back(v);
  }
  SDL_UnlockAudioDevice(device_);
}

void WindowAudio::Mix(void* self, std::uint8_t* stream, int bytes) {
  auto& a = *static_cast<WindowAudio*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const int n = bytes / static_cast<int>(sizeof(float));
  std::fill(out, out + n, 0.0f);
  const float dt = 1.0f / static_cast<float>(a.rate_);
  for (Voice& v : a.voices_) {
    for (int i = 0; i < n && (v.source || v.time < v.length); ++i, v.time += dt) {
      // A short attack, then a decay over the clip's length (a loop starts each pass anew).
      const float t = v.source ? std::fmod(v.time, v.length) : v.time;
      // Full level is reached after 5 ms; the decay is down to exp(-3), about 5 percent, at the
      // end of the length.
      const float envelope = std::min(t / 0.005f, 1.0f) * std::exp(-3.0f * t / v.length);
      v.seed = v.seed * 1664525u + 1013904223u;
      // The shift leaves 24 bits, 0 to 16777215, which become -1 to just under 1.
      const float noise = static_cast<float>(v.seed >> 8) / 8388608.0f - 1.0f;
      // The phase runs on v.time, not t, so the tone's wave does not jump when a loop wraps.
      const float tone = std::sin(6.2831853f * v.frequency * v.pitch * v.time);
      out[i] += v.volume * envelope * (v.noise * noise + (1.0f - v.noise) * tone);
    }
  }
  std::erase_if(a.voices_, [](const Voice& v) { return !v.source && v.time >= v.length; });
  // Voices add up, so the sum can pass full scale.
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace stackup::gl
