#pragma once
// The eight maps by index: scene name, whether objectives are counted, the sky set when the
// map is detected, which intro plays, how long until the player is placed, whether hostiles
// may surrender there and whether quick play can draw it.
#include <array>
#include <string_view>
#include <vector>

namespace stackup {

enum class IntroKind : unsigned char { Helicopter, Plane, Ship, Crash, Clinic, Restaurant };

struct MapInfo {
  std::string_view sceneName;
  bool objectiveCounting;
  bool sunsetSky;
  IntroKind intro;
  float placementDelay;  // seconds from the start until the player is placed
  bool surrenderAllowed;  // hostiles of this map may give up (not on the plane or the crash site)
  bool inQuickPlay;       // quick play may draw this map (the restaurant is only played by choice)
};

inline constexpr int kMapCount = 8;

inline constexpr std::array<MapInfo, kMapCount> kMapTable{{
    {"Food Court", true, false, IntroKind::Helicopter, 10.0f, true, true},
    {"Apartment", true, true, IntroKind::Helicopter, 10.0f, true, true},
    {"Police Station", true, false, IntroKind::Helicopter, 10.0f, true, true},
    {"Plane", false, false, IntroKind::Plane, 7.0f, false, true},
    {"Ship", true, false, IntroKind::Ship, 4.5f, true, true},
    {"Crash", false, true, IntroKind::Crash, 8.0f, false, true},
    {"Clinic", true, false, IntroKind::Clinic, 5.0f, true, true},
    {"Restaurant", true, true, IntroKind::Restaurant, 3.9666667f, true, false},
}};

// The map of that index, or nullptr outside 0..7.
inline const MapInfo* FindMap(int index) {
  return index >= 0 && index < kMapCount ? &kMapTable[static_cast<std::size_t>(index)] : nullptr;
}

// The indices quick play draws from, in map order.
inline std::vector<int> QuickPlayMaps() {
  std::vector<int> out;
  for (int i = 0; i < kMapCount; ++i)
    if (kMapTable[static_cast<std::size_t>(i)].inQuickPlay) out.push_back(i);
  return out;
}

// Index of the map whose scene has that name, or -1.
inline int MapIndexOfScene(std::string_view sceneName) {
  for (int i = 0; i < kMapCount; ++i)
    if (kMapTable[static_cast<std::size_t>(i)].sceneName == sceneName) return i;
  return -1;
}

}  // namespace stackup
