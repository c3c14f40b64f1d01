#pragma once
// The World's audio: the clip table (lengths by clip name), the mixer groups, the listener,
// and a record of every sound started, so tests read "which sounds started this frame".
// Clips play in real time: slow motion does not stretch them.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/LoadStatus.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Vec3.h"

namespace stackup {

class World;
class AudioSource;
class AudioListener;

// One start of a clip, as recorded by the AudioSystem.
struct AudioPlay {
  std::uint64_t frame = 0;  // World frame in which it started
  std::string clip;
  std::string object;       // name of the source's object
  std::string mixerGroup;   // empty when the source has none
  Vec3 position;            // the source's world position
  float volume = 0.0f;      // source volume (× one-shot scale), before distance
  float pitch = 1.0f;
  float heard = -1.0f;      // volume at the listener; -1 without a listener
  bool oneShot = false;
  bool loop = false;
};

class AudioSystem final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Audio;
  // Length given to a clip missing from the table.
  static constexpr float kUnknownClipLength = 1.0f;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Step 1: a new frame of records begins.
  void BeginFrame() override;
  // Step 5: move every playing source on by the frame's unscaled time; ended clips stop.
  void SimulateFrame(float dt) override;

  // --- clip table ----------------------------------------------------------------------
  // Set the length of a clip in seconds (above 0; others are refused with a log line).
  bool RegisterClip(std::string name, float seconds);
  // Read a clip table file ({"clips": {"name": seconds, ...}}); on any error nothing is
  // taken, one log line names the file and problem, and false is returned.
  LoadStatus LoadClipTable(const std::filesystem::path& file);
  bool HasClip(std::string_view name) const;
  // Length of the clip; kUnknownClipLength and one log line per name when it is unknown.
  float ClipLength(std::string_view name) const;

  // --- mixer groups ----------------------------------------------------------------------
  // The group of that name, created on first use; the reference stays valid.
  AudioMixerGroup& MixerGroup(std::string_view name);
  // The group of that name, or nullptr.
  AudioMixerGroup* FindMixerGroup(std::string_view name) const;

  // --- what was heard ------------------------------------------------------------------------
  // Every start since the World's last BeginFrame (after a Step: that frame's sounds).
  std::vector<AudioPlay> StartedThisFrame() const;
  // Every start recorded, oldest first (the oldest are dropped past 4096).
  const std::deque<AudioPlay>& played() const { return played_; }
  // How many starts of that clip were recorded.
  std::size_t CountPlayed(std::string_view clip) const;
  void ClearPlayed();
  // Sources playing now.
  std::size_t playingCount() const;
  // The listener in use, or nullptr.
  AudioListener* listener() const;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  void Record(const AudioSource& s, std::string_view clip, float scale, bool oneShot);
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);

  World& world_;
  std::map<std::string, float, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<AudioMixerGroup>, std::less<>> groups_;
  std::vector<AudioSource*> sources_;  // enabled ones, in no set order
  std::deque<AudioPlay> played_;
  std::uint64_t frameStartSerial_ = 0;  // serial of the first record of this frame
  std::uint64_t nextSerial_ = 0;        // serial of the next record
  std::vector<Ref<AudioListener>> listeners_;  // enabled ones, latest last
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace stackup
