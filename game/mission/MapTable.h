#pragma once
// The eight maps by index: scene name, whether objectives are counted, the sky set when the
// map is detected, which intro plays and how long until the player is placed.
#include <array>
#include <string_view>

namespace stackup {

enum class IntroKind : unsigned char { Helicopter, Plane, Ship, Crash, Clinic, Restaurant };

struct MapInfo {
  std::string_view sceneName;
  bool objectiveCounting;
  bool sunsetSky;
  IntroKind intro;
  float placementDelay;  // seconds from the start until the player is placed
  bool surrenderAllowed = true;  // hostiles may give up (not while jumping from the plane or at the crash)
};

inline constexpr int kMapCount = 8;

inline constexpr std::array<MapInfo, kMapCount> kMapTable{{
    {"Food Court", true, false, IntroKind::Helicopter, 10.0f},
    {"Apartment", true, true, IntroKind::Helicopter, 10.0f},
    {"Police Station", true, false, IntroKind::Helicopter, 10.0f},
    {"Plane", false, false, IntroKind::Plane, 7.0f, false},
    {"Ship", true, false, IntroKind::Ship, 4.5f},
    {"Crash", false, true, IntroKind::Crash, 8.0f, false},
    {"Clinic", true, false, IntroKind::Clinic, 5.0f},
    {"Restaurant", true, true, IntroKind::Restaurant, 3.9666667f},
}};

// The map of that index, or nullptr outside 0..7.
inline const MapInfo* FindMap(int index) {
  return index >= 0 && index < kMapCount ? &kMapTable[static_cast<std::size_t>(index)] : nullptr;
}

// Index of the map whose scene has that name, or -1.
inline int MapIndexOfScene(std::string_view sceneName) {
  for (int i = 0; i < kMapCount; ++i)
    if (kMapTable[static_cast<std::size_t>(i)].sceneName == sceneName) return i;
  return -1;
}

}  // namespace stackup
