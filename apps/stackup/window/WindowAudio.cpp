#include "apps/stackup/window/WindowAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace stackup::gl {

namespace {

constexpr std::size_t kMaxVoices = 32;
constexpr float kLoopSeconds = 4.0f;  // how long a looping placeholder keeps going

std::uint32_t NameHash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

}  // namespace

WindowAudio::~WindowAudio() {
  if (device_) {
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
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowAudio::Play(const World& world) {
  const AudioSystem* audio = world.Get<AudioSystem>();
  if (!audio) return;
  const std::vector<AudioPlay> plays = audio->StartedThisFrame();
  started_ += plays.size();
  if (!device_ || plays.empty()) return;
  SDL_LockAudioDevice(device_);
  for (const AudioPlay& p : plays) {
    const float volume = p.heard >= 0 ? p.heard : p.volume;
    if (volume <= 0.001f) continue;
    const std::uint32_t h = NameHash(p.clip);
    Voice v;
    v.frequency = 180.0f + static_cast<float>(h % 700);
    v.noise = static_cast<float>((h >> 12) % 100) / 100.0f;
    v.volume = std::clamp(volume, 0.0f, 1.0f) * 0.4f;
    v.pitch = std::clamp(std::fabs(p.pitch), 0.1f, 4.0f);
    const float length = audio->ClipLength(p.clip) / v.pitch;
    v.length = p.loop ? std::max(length, kLoopSeconds) : std::min(length, 3.0f);
    v.seed = h | 1u;
    if (voices_.size() == kMaxVoices) voices_.erase(voices_.begin());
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
    for (int i = 0; i < n && v.time < v.length; ++i, v.time += dt) {
      // A short attack, then a decay over the clip's length.
      const float envelope = std::min(v.time / 0.005f, 1.0f) * std::exp(-3.0f * v.time / v.length);
      v.seed = v.seed * 1664525u + 1013904223u;
      const float noise = static_cast<float>(v.seed >> 8) / 8388608.0f - 1.0f;
      const float tone = std::sin(6.2831853f * v.frequency * v.pitch * v.time);
      out[i] += v.volume * envelope * (v.noise * noise + (1.0f - v.noise) * tone);
    }
  }
  std::erase_if(a.voices_, [](const Voice& v) { return v.time >= v.length; });
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace stackup::gl
