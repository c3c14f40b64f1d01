#pragma once
// Sound through SDL audio. Clips are generated placeholders (each clip name gets its own
// tone and noise mix, so two sounds are told apart by ear); what the World's AudioSystem
// started this frame is played at the volume heard at the listener (source volume, mixer
// group and distance falloff) and at its pitch; a looping source keeps one voice that follows
// its volume as it or the listener moves, until it stops. No audio device: silent, and the
// game runs the same.
#include <cstdint>
#include <string>
#include <vector>

namespace stackup {

class World;

namespace gl {

class WindowAudio {
 public:
  WindowAudio() = default;
  ~WindowAudio();
  WindowAudio(const WindowAudio&) = delete;
  WindowAudio& operator=(const WindowAudio&) = delete;

  // Open the default output; false (and silent from then on) without a device.
  bool Open();
  bool open() const { return device_ != 0; }
  // Start the sounds `world` started in its last frame.
  void Play(const World& world);
  // Sounds started since Open (also counted when silent).
  std::size_t started() const { return started_; }
  // Looping sources sounding now (also counted when silent).
  std::size_t loops() const { return loops_.size(); }

  struct Voice {
    float frequency = 440;
    float noise = 0;      // 0 pure tone .. 1 pure noise
    float volume = 1;
    float pitch = 1;
    float length = 1;     // seconds
    float time = 0;
    std::uint32_t seed = 1;
    const void* source = nullptr;  // the looping AudioSource this voice follows, else null
  };

 private:
  static void Mix(void* self, std::uint8_t* stream, int bytes);
  std::uint32_t device_ = 0;
  int rate_ = 48000;
  std::vector<Voice> voices_;  // guarded by the device lock
  std::size_t started_ = 0;
  std::vector<const void*> loops_;  // looping sources with a voice
};

}  // namespace gl
}  // namespace stackup
