#pragma once
// The first-run steps of the stored progress. Three scenes each test their own marker, so
// the order in which they first run does not matter; each is safe to call on every start.
#include <span>
#include <string_view>

#include "game/frontend/HudLayoutCodec.h"

namespace stackup {

class PrefStore;

// The secondary gun a new user owns and carries.
inline constexpr int kFirstSecondaryGun = 12;
// The room code used until the user types one.
inline constexpr std::string_view kDefaultRoomCode = "11111";
// Look sensitivity stored when the user has none (or set it to 0).
inline constexpr float kDefaultSensitivity = 3.0f;

// Menu start, at every opening of the menu: day mode and the first map; a new user gets
// class 0, primary gun 0, secondary gun 12 and one optional ad.
void InitMenuPrefs(PrefStore& store);

// Settings start in the menu: the designed HUD layout the first time, sensitivity 3 where it
// reads 0, and the screen size, mid graphics, full transparency, no shadows and one optional
// ad the first time ("Height" 0).
void InitSettingsPrefs(PrefStore& store, std::span<const HudElementLayout> designedLayout, int screenWidth,
                       int screenHeight);

// Mission-scene start: the default room code when none is stored.
void InitMissionPrefs(PrefStore& store);

}  // namespace stackup
