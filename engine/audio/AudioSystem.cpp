/*
 * Holds the audio bookkeeping of a World: enabled sources, clip lengths, mixer groups, listeners
 * and a bounded log of starts. Sources register themselves when enabled, SimulateFrame moves the
 * playing ones on, and each start arrives through Record, which works out its loudness at the
 * current listener. Records are numbered by a running serial; BeginFrame marks where the frame
 * begins, and StartedThisFrame counts back from the end of the log by the difference.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>


#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/core/ContentReader.h"

namespace stackup {

namespace {
// The largest size_t, which no slot number reaches; a source holding it is not in the list.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxRecords = 4096;
}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->systemIndex_ = kNone;
}

void AudioSystem::BeginFrame() { frameStartSerial_ = nextSerial_; }

void AudioSystem::SimulateFrame(float) {
  const float dt = world_.time().unscaledDeltaTime();
  for (AudioSource* s : sources_)
    if (s->isPlaying()) s->Advance(dt);
}

// --- sources and listeners ------------------------------------------------------------------------

void AudioSystem::Add(AudioSource& s) {
  // A copied component carries its original's index; only a slot holding this one counts.
  if (s.systemIndex_ < sources_.size() && sources_[s.systemIndex_] == &s) return;
  s.systemIndex_ = sources_.size();
  sources_.push_back(&s);
}

void AudioSystem::Remove(AudioSource& s) {
  if (s.systemIndex_ == kNone || s.systemIndex_ >= sources_.size() || sources_[s.systemIndex_] != &s) return;
  // The last takes its place: sources come and go with every pooled shot sound, and no order
  // among them is kept.
  AudioSource* last = sources_.back();
  // Removing A from [A, B, C] leaves [C, B] with C's index set to 0. When s is itself the last,
  // these lines write it onto itself, so its index must be cleared after them.
  sources_[s.systemIndex_] = last;
  last->systemIndex_ = s.systemIndex_;
  sources_.pop_back();
  s.systemIndex_ = kNone;
}

std::size_t AudioSystem::playingCount() const {
  std::size_t n = 0;
  for (const AudioSource* s : sources_)
    if (s->isPlaying()) ++n;
  return n;
}

void AudioSystem::AddListener(AudioListener& l) { listeners_.emplace_back(&l); }

void AudioSystem::RemoveListener(AudioListener& l) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; }),
                   listeners_.end());
}

AudioListener* AudioSystem::listener() const {
  // Walks from the newest entry back and skips empty Refs, so when the latest listener goes, the
  // one enabled before it takes over.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get()) return l;
  return nullptr;
}

// --- records -----------------------------------------------------------------------------------------

void AudioSystem::Record(const AudioSource& s, std::string_view clip, float scale, bool oneShot) {
  AudioPlay p;
  p.frame = world_.time().frameCount();
  p.clip = std::string(clip);
  p.object = s.gameObject().name();
  p.mixerGroup = s.outputAudioMixerGroup ? s.outputAudioMixerGroup->name : std::string();
  p.position = s.transform().position();
  // Only the source volume is clamped, so a volume of 0.8 with a scale of 2 is recorded as 1.6.
  // The group's volume and mute affect heard alone.
  p.volume = std::clamp(s.volume, 0.0f, 1.0f) * scale;
  p.pitch = s.pitch;
  p.oneShot = oneShot;
  p.loop = !oneShot && s.loop;
  if (AudioListener* l = listener()) p.heard = s.VolumeAt(l->transform().position()) * scale;
  // Making room first keeps the log at 4096 records or fewer; the serial still counts the dropped
  // ones.
  if (played_.size() >= kMaxRecords) played_.pop_front();
  played_.push_back(std::move(p));
  ++nextSerial_;
}

std::vector<AudioPlay> AudioSystem::StartedThisFrame() const {
  // With a start serial of 10 and a next serial of 13, the last three records are returned. The
  // cap matters when a frame's starts outnumber the records kept: 5000 starts yield the newest
  // 4096.
  const std::uint64_t n = std::min<std::uint64_t>(nextSerial_ - frameStartSerial_, played_.size());
  return {played_.end() - static_cast<std::ptrdiff_t>(n), played_.end()};
}

std::size_t AudioSystem::CountPlayed(std::string_view clip) const {
  return static_cast<std::size_t>(
      std::count_if(played_.begin(), played_.end(), [&](const AudioPlay& p) { return p.clip == clip; }));
}

void AudioSystem::ClearPlayed() {
  played_.clear();
  frameStartSerial_ = nextSerial_;
}

// --- clip table ----------------------------------------------------------------------------------------

bool AudioSystem::RegisterClip(std::string name, float seconds) {
  // The isfinite test turns away NaN, which would pass the comparison with 0, and infinity, which
  // playback would never reach.
  if (name.empty() || !std::isfinite(seconds) || seconds <= 0.0f) {
    world_.log().Error("Audio clips: '" + name + "' needs a name and a length above 0 seconds");
    return false;
  }
  clips_[std::move(name)] = seconds;
  return true;
}

LoadStatus AudioSystem::LoadClipTable(const std::filesystem::path& file) {
  // Lengths are gathered here and reach clips_ only once the whole file is accepted. Clips already
  // registered but not named in the file keep their lengths.
  std::map<std::string, float, std::less<>> read;
  LoadStatus s = ReadContent(file, "clip table", [&](ContentReader& r, const Json& root) {
    ContentObject top(r, root, {});
    top.EachMember("clips", true, [&](const std::string& name, const Json& seconds, const ContentPath& p) {
      if (name.empty()) {
        r.Fail(p, "a clip has an empty name");
        return;
      }
      float length = 0;
      if (ReadValue(r, seconds, p, length) && length <= 0) r.Fail(p, "a clip's length must be above 0 seconds");
      read[name] = length;
    });
    top.Finish();
  });
  if (!s) {
    s.message = "Audio clip table rejected: " + s.message;
    world_.log().Error(s.message);
    return s;
  }
  for (auto& [k, v] : read) clips_[k] = v;
  return s;
}

bool AudioSystem::HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

float AudioSystem::ClipLength(std::string_view name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // The unknown name is not added to clips_, so HasClip stays false and a length registered later
  // is used from the next lookup.
  if (warned_.insert(std::string(name)).second)
    world_.log().Warn("Audio clips: '" + std::string(name) + "' is not in the clip table; it plays for the default length");
  return kUnknownClipLength;
}

// --- mixer groups ----------------------------------------------------------------------------------------

AudioMixerGroup& AudioSystem::MixerGroup(std::string_view name) {
  auto it = groups_.find(name);
  if (it == groups_.end()) {
    // No group is ever erased or replaced here, so a source can keep a raw pointer to one for as
    // long as the system lives.
    auto g = std::make_unique<AudioMixerGroup>();
    g->name = std::string(name);
    it = groups_.emplace(std::string(name), std::move(g)).first;
  }
  return *it->second;
}

AudioMixerGroup* AudioSystem::FindMixerGroup(std::string_view name) const {
  auto it = groups_.find(name);
  return it == groups_.end() ? nullptr : it->second.get();
}

}  // namespace stackup
