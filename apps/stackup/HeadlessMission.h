#pragma once
// One offline mission without a display: the game's World, the choice written to the store
// as the menu writes it, the mission scene loaded, the autopilot walking the player into the
// start zone, fixed 1/60 s frames, and a short summary on stdout.
#include <cstdint>
#include <string>

namespace stackup {

struct HeadlessOptions {
  std::string map = "Food Court";  // a scene name of the map table
  bool night = false;
  float seconds = 20.0f;           // game time to run
  std::uint64_t seed = 1;
  std::string prefs;               // store file; empty: the user's; ":memory:" keeps nothing
  std::string contentDir;          // empty: the source tree's content folder
};

// The store setting that keeps nothing on disk.
inline constexpr const char* kMemoryPrefs = ":memory:";

// Run it. 0 after a full run (whatever the mission reached); 1, with the reason on stderr and
// nothing run, when the content or the chosen map does not load.
int RunHeadlessMission(const HeadlessOptions& options);

}  // namespace stackup
