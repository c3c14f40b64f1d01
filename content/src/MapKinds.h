#pragma once
// The component classes a map's doors and props may name.
#include <array>
#include <string_view>

namespace stackup {

// Tap-to-open classes that swing a door leaf about its hinge.
inline constexpr std::array<std::string_view, 6> kDoorKinds{{
    "opencloseDoor", "opencloseDoor1", "openclosedouble", "BRGlassDoor", "ClosetopencloseDoor",
    "openclosesejail",
}};

// Loose props, curtains, fans and the other tap-to-open furniture.
inline constexpr std::array<std::string_view, 23> kPropKinds{{
    "Props",          "Curtain",          "FanRotation",       "opencloseCurtain",  "openclosesecuritybox",
    "opencloseslide", "TableFlipL",       "TableFlipR",        "Drawer_Pull_X",     "Drawer_Pull_Z",
    "Drawer_Pull_Zopp", "opencloseWindow", "opencloseWindow1", "opencloseWindowApt", "opencloseSlide",
    "OvenFlip",       "BlindOpenClose",   "FlipOpenClose",     "FlipOvenOpenClose", "FlipPZOpenClose",
    "FlipBox",        "ShowerCurtainOC",  "StretcherOpenClose",
}};

template <std::size_t N>
constexpr bool IsKindOf(const std::array<std::string_view, N>& kinds, std::string_view name) {
  for (std::string_view k : kinds)
    if (k == name) return true;
  return false;
}

}  // namespace stackup
