/*
 * Reads the sound table from JSON, checking each field as it goes. Both entry points run
 * ReadTable, which hands each sound and footstep set to its own reader and stores an entry only
 * while the reader has no failure. Errors carry the path of the offending key.
 */
#include "game/shared/SoundTable.h"

#include <set>

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

bool ReadName(ContentObject& o, std::string_view key, std::string& out) {
  if (o.Req(key, out) && out.empty()) return o.FailAt(key, "the text is empty");
  return o.ok();
}

void ReadSound(ContentObject& o, Sound& s) {
  ReadName(o, "name", s.name);
  ReadName(o, "clip", s.clip);
  o.Opt("volume", s.volume, Range<double>{0.0, 1.0});
  o.Opt("volumeVariance", s.volumeVariance, Range<double>{0.0, 1.0});
  // The range lets 0 through, so it is refused separately: 0 fails, while 0.01 and 3 pass.
  if (o.Opt("pitch", s.pitch, Range<double>{0.0, 3.0}) && s.pitch <= 0) o.FailAt("pitch", "the pitch must be above 0");
  o.Opt("pitchVariance", s.pitchVariance, Range<double>{0.0, 1.0});
  o.Opt("loop", s.loop);
  // Unknown keys are refused so a misspelt field does not silently fall back to its default.
  o.Finish();
}

void ReadFootsteps(ContentObject& o, FootstepSet& set) {
  if (o.Req("clips", set.clips) && set.clips.empty()) o.FailAt("clips", "a footstep set needs one clip or more");
  // Stops at the first empty clip name, so the message points at that index.
  for (std::size_t i = 0; i < set.clips.size() && o.ok(); ++i)
    if (set.clips[i].empty()) o.reader().Fail(o.path().Key("clips").At(i), "the text is empty");
  o.Opt("soundRange", set.soundRange, Range<double>{0.0, 100.0});
  o.Finish();
}

void ReadTable(ContentReader& r, const Json& root, SoundTable& table) {
  ContentObject top(r, root, {});
  ReadName(top, "mixerGroup", table.mixerGroup);
  std::set<std::string, std::less<>> names;
  top.EachOf("sounds", true, [&](const Json& entry, const ContentPath& p) {
    ContentObject o(r, entry, p);
    // A fresh Sound for each entry, so optional keys left out keep the defaults declared in the
    // struct and not the previous entry's values.
    Sound s;
    ReadSound(o, s);
    if (r.failed()) return;
    // Lookups take the first of a name, so a second one could never play.
    if (!names.insert(s.name).second) {
      r.Fail(p.Key("name"), "the name " + Quoted(s.name) + " is already used");
      return;
    }
    table.sounds.push_back(std::move(s));
  });
  top.EachMember("footsteps", false, [&](const std::string& owner, const Json& value, const ContentPath& p) {
    ContentObject o(r, value, p);
    FootstepSet set;
    ReadFootsteps(o, set);
    // The owner is the member's key, and a set without soundRange keeps its 2 m.
    if (!r.failed()) table.footsteps.emplace(owner, std::move(set));
  });
  top.Finish();
}

}  // namespace

LoadStatus ParseSoundTable(std::string_view json, SoundTable& out, std::string_view file) {
  // Parsing fills a new SoundTable, so sounds already in `out` are not merged with the new ones.
  return ReadContentFromTextInto(json, file, SoundTable{}, out, ReadTable);
}

LoadStatus LoadSoundTable(const std::filesystem::path& file, SoundTable& out) {
  return ReadContentInto(file, "sound table", SoundTable{}, out, ReadTable);
}

}  // namespace stackup
