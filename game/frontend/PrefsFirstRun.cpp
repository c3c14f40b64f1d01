/*
 * Seeds the preference store with starting values, one function per scene. Writes are guarded by a
 * marker that reads as zero or empty until it is set, so later calls keep what the user has; night
 * mode and level index are the exception and are reset at each menu start.
 */
#include "game/frontend/PrefsFirstRun.h"

#include "game/frontend/OwnedList.h"
#include "game/frontend/PrefKeys.h"

namespace stackup {

void InitMenuPrefs(PrefStore& store) {
  Write(store, pref::NightMode, 0);
  Write(store, pref::CurrentLevelIndex, 0);
  if (Read(store, pref::GunsUnlocked).empty()) {
    // This must come before the secondary gun is added: that append would make the list non-empty,
    // and item 0 would then never be written. In this order a new list grows from ",0," to
    // ",0,,12,".
    Write(store, pref::GunsUnlocked, kOwnedListFirstRun);
    Write(store, pref::CurrentGun, 0);
    Write(store, pref::AdAvailable, 1);
  }
  // Keyed on the secondary gun, not on the list: a user who never chose one gets the entry
  // again, which owns nothing new.
  if (Read(store, pref::CurrentSecondaryGun) == 0) {
    AddOwned(store, pref::GunsUnlocked, kFirstSecondaryGun);
    Write(store, pref::CurrentSecondaryGun, kFirstSecondaryGun);
  }
  if (Read(store, pref::ClassUnlocked).empty()) Write(store, pref::ClassUnlocked, kOwnedListFirstRun);
}

void InitSettingsPrefs(PrefStore& store, std::span<const HudElementLayout> designedLayout, int screenWidth,
                       int screenHeight) {
  if (Read(store, pref::DefaultHUD1).empty()) {
    const std::string designed = EncodeHudLayout(designedLayout);
    Write(store, pref::DefaultHUD1, designed);
    Write(store, pref::HUDLayout1, designed);
  }
  if (Read(store, pref::SensX) == 0.0f) Write(store, pref::SensX, kDefaultSensitivity);
  if (Read(store, pref::SensY) == 0.0f) Write(store, pref::SensY, kDefaultSensitivity);
  if (Read(store, pref::Height) == 0) {
    Write(store, pref::Height, screenHeight);
    Write(store, pref::Width, screenWidth);
    Write(store, pref::GFXSetting, 1);
    Write(store, pref::transparency, 1.0f);
    Write(store, pref::AdAvailable, 1);
    Write(store, pref::Shadows, 0);
  }
}

void InitMissionPrefs(PrefStore& store) {
  if (Read(store, pref::Code).empty()) Write(store, pref::Code, kDefaultRoomCode);
}

}  // namespace stackup
