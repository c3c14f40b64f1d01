#pragma once
// A clip that moves transforms: keyframed local position and rotation for the animator's own
// object and for objects below it, read from a JSON file under content/animators/clips
// (format in content/README.md, "Animation clips"). A graph state names the clip it plays;
// while the state runs, the Animator poses the clip's targets at the state's normalised time.
// Immutable once parsed; many Animators share one.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

template <class T>
struct ClipKey {
  float time = 0.0f;  // normalised 0..1 of the state playing the clip
  T value{};
};

// The keys of one object: `path` "" is the animator's own object, "a/b" a child path below it.
struct ClipTrack {
  std::string path;
  std::vector<ClipKey<Vec3>> position;  // local positions, ascending time (may be empty)
  std::vector<ClipKey<Quat>> rotation;  // local rotations, ascending time (may be empty)

  // The curves at normalised time t (held before the first and after the last key); nullopt
  // for a curve the track does not have.
  std::optional<Vec3> PositionAt(float t) const;
  std::optional<Quat> RotationAt(float t) const;
};

class AnimationClip {
 public:
  // Parse clip JSON; `source` names the file in the messages (`file:line: path: problem`).
  static LoadStatus Parse(std::string_view text, std::string_view source, std::shared_ptr<const AnimationClip>& out);
  // Read and parse a clip file.
  static LoadStatus Load(const std::filesystem::path& file, std::shared_ptr<const AnimationClip>& out);

  const std::string& name() const { return name_; }
  const std::vector<ClipTrack>& tracks() const { return tracks_; }

 private:
  friend struct AnimationClipReader;
  std::string name_;
  std::vector<ClipTrack> tracks_;
};

}  // namespace stackup
