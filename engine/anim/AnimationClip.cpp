/*
 * Turns clip JSON into a shared, read-only AnimationClip and samples its curves. Parse and Load
 * differ in where the text comes from; both fill a new clip through AnimationClipReader and hand
 * it over on success alone. The reader enforces ascending key times, and the sampling code relies
 * on that order to find the two keys around a time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/ContentReader.h"
#include "engine/math/Mathf.h"

namespace stackup {

namespace {

// Index of the last key at or before t (keys ascending, at least one).
template <class T>
std::size_t KeyBefore(const std::vector<ClipKey<T>>& keys, float t) {
  // For key times 0, 0.4 and 1 and t = 0.5 the result is 1.
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

// Times outside the keys are answered before the search, so the key at i + 1 exists below. With
// keys at 0.2 and 0.6, t = 0.3 blends with factor 0.25.
template <class T, class Blend>
std::optional<T> Sample(const std::vector<ClipKey<T>>& keys, float t, Blend blend) {
  if (keys.empty()) return std::nullopt;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  const std::size_t i = KeyBefore(keys, t);
  const ClipKey<T>& a = keys[i];
  const ClipKey<T>& b = keys[i + 1];
  const float span = b.time - a.time;
  return blend(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
}

}  // namespace

std::optional<Vec3> ClipTrack::PositionAt(float t) const {
  return Sample(position, t, [](const Vec3& a, const Vec3& b, float f) { return Lerp(a, b, f); });
}

std::optional<Quat> ClipTrack::RotationAt(float t) const {
  return Sample(rotation, t, [](const Quat& a, const Quat& b, float f) { return Quat::Slerp(a, b, f); });
}

struct AnimationClipReader {
  static void Read(ContentReader& r, const Json& root, AnimationClip& clip) {
    ContentObject doc(r, root, {});
    if (!doc.ok()) return;
    doc.Req("name", clip.name_);
    if (doc.ok() && clip.name_.empty()) doc.FailAt("name", "must not be empty");
    doc.EachOf("tracks", true, [&](const Json& j, const ContentPath& p) {
      ContentObject t(r, j, p);
      if (!t.ok()) return;
      ClipTrack track;
      t.Opt("path", track.path);
      // Below the allowed range, so that a first key at time 0 passes the ascending test.
      float last = -1.0f;
      t.EachOf("keys", true, [&](const Json& kj, const ContentPath& kp) {
        ContentObject k(r, kj, kp);
        if (!k.ok()) return;
        float time = 0.0f;
        if (!k.Req("time", time, Range<double>{0.0, 1.0})) return;
        if (time <= last) {
          k.FailAt("time", "keys must be in ascending time");
          return;
        }
        last = time;
        // A key may set one curve or both, so the two curves of a track can have different key
        // times.
        if (k.Has("position")) {
          Vec3 v;
          if (k.Req("position", v)) track.position.push_back({time, v});
        }
        if (k.Has("rotation")) {
          Vec3 euler;
          if (k.Req("rotation", euler)) track.rotation.push_back({time, Quat::Euler(euler)});
        }
        if (!k.Has("position") && !k.Has("rotation")) k.FailAt("time", "a key needs a \"position\" or a \"rotation\"");
        k.Finish();
      });
      if (t.ok() && track.position.empty() && track.rotation.empty()) t.FailAt("keys", "must hold at least one key");
      // Two tracks with one path would both write the same object.
      for (const ClipTrack& other : clip.tracks_)
        if (t.ok() && other.path == track.path) t.FailAt("path", "another track already moves " + Quoted(track.path));
      if (t.Finish()) clip.tracks_.push_back(std::move(track));
    });
    if (doc.ok() && clip.tracks_.empty()) doc.FailAt("tracks", "must hold at least one track");
    doc.Finish();
  }
};

LoadStatus AnimationClip::Parse(std::string_view text, std::string_view source, std::shared_ptr<const AnimationClip>& out) {
  auto clip = std::make_shared<AnimationClip>();
  const LoadStatus s =
      ReadContentFromText(text, source, [&](ContentReader& r, const Json& root) { AnimationClipReader::Read(r, root, *clip); });
  // On failure the caller's previous clip stays in place.
  if (s) out = std::move(clip);
  return s;
}

LoadStatus AnimationClip::Load(const std::filesystem::path& file, std::shared_ptr<const AnimationClip>& out) {
  auto clip = std::make_shared<AnimationClip>();
  const LoadStatus s = ReadContent(file, "animation clip",
                                   [&](ContentReader& r, const Json& root) { AnimationClipReader::Read(r, root, *clip); });
  if (s) out = std::move(clip);
  return s;
}

}  // namespace stackup
