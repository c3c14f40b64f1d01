#pragma once
// Every key the game keeps in the preference store, each with the one type it is stored as.
// Reading through these typed keys makes a type mismatch a compile error; a value that some
// other build stored with another type reads as absent (0, 0.0 or the empty text), and the
// store logs that once.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PrefValue.h"

namespace stackup {

class PrefStore;

struct IntPref {
  std::string_view name;
};
struct FloatPref {
  std::string_view name;
};
struct TextPref {
  std::string_view name;
};

namespace pref {

// Balances and loadout.
inline constexpr IntPref Money{"Money"};
inline constexpr IntPref Gold{"Gold"};
inline constexpr IntPref CurrentClass{"CurrentClass"};
inline constexpr TextPref ClassUnlocked{"ClassUnlocked"};  // owned-item list
inline constexpr IntPref CurrentGun{"CurrentGun"};
inline constexpr IntPref CurrentSecondaryGun{"CurrentSecondaryGun"};  // 0: never chosen
inline constexpr TextPref GunsUnlocked{"GunsUnlocked"};               // owned-item list
inline constexpr IntPref CurrentScope{"CurrentScope"};  // scope number, not menu position
// Per-gun owned-scope lists are "ScopeUnlocked" + gun index: see ScopeUnlockedKey.
inline constexpr std::string_view ScopeUnlockedPrefix = "ScopeUnlocked";

// The mission chosen in the menu.
inline constexpr IntPref CurrentLevelIndex{"CurrentLevelIndex"};
inline constexpr IntPref NightMode{"NightMode"};
inline constexpr IntPref QuickPlay{"QuickPlay"};

// Network choices.
inline constexpr IntPref Offline{"Offline"};
inline constexpr TextPref Code{"Code"};
inline constexpr IntPref Server{"Server"};  // 0 Asia, 1 US, 2 EU
inline constexpr IntPref LobbyServer{"LobbyServer"};
inline constexpr TextPref Name{"Name"};

// Graphics and controls.
inline constexpr IntPref GFXSetting{"GFXSetting"};
inline constexpr IntPref RenderDistance{"RenderDistance"};
inline constexpr IntPref Shadows{"Shadows"};
inline constexpr FloatPref transparency{"transparency"};
inline constexpr IntPref Height{"Height"};  // 0: settings never initialised
inline constexpr IntPref Width{"Width"};
inline constexpr FloatPref SensX{"SensX"};
inline constexpr FloatPref SensY{"SensY"};
inline constexpr TextPref HUDLayout1{"HUDLayout1"};
inline constexpr TextPref DefaultHUD1{"DefaultHUD1"};  // non-empty: layout initialised

// Advertising counters.
inline constexpr IntPref AdAvailable{"AdAvailable"};
inline constexpr FloatPref adTimer{"adTimer"};
inline constexpr TextPref StoredDate{"StoredDate"};
inline constexpr IntPref RemoveAdsTemporary{"RemoveAdsTemporary"};

}  // namespace pref

// One row of the key table.
struct PrefKeyInfo {
  std::string_view name;
  PrefType type;
};

// The fixed keys and their types; an absent key reads as 0, 0.0 or "" by type. The per-gun
// "ScopeUnlocked" keys are texts and are not listed because their names depend on the gun.
inline constexpr std::array<PrefKeyInfo, 30> kPrefKeyTable{{
    {pref::Money.name, PrefType::Int},
    {pref::Gold.name, PrefType::Int},
    {pref::CurrentClass.name, PrefType::Int},
    {pref::ClassUnlocked.name, PrefType::Text},
    {pref::CurrentGun.name, PrefType::Int},
    {pref::CurrentSecondaryGun.name, PrefType::Int},
    {pref::GunsUnlocked.name, PrefType::Text},
    {pref::CurrentScope.name, PrefType::Int},
    {pref::CurrentLevelIndex.name, PrefType::Int},
    {pref::NightMode.name, PrefType::Int},
    {pref::QuickPlay.name, PrefType::Int},
    {pref::Offline.name, PrefType::Int},
    {pref::Code.name, PrefType::Text},
    {pref::Server.name, PrefType::Int},
    {pref::LobbyServer.name, PrefType::Int},
    {pref::Name.name, PrefType::Text},
    {pref::GFXSetting.name, PrefType::Int},
    {pref::RenderDistance.name, PrefType::Int},
    {pref::Shadows.name, PrefType::Int},
    {pref::transparency.name, PrefType::Float},
    {pref::Height.name, PrefType::Int},
    {pref::Width.name, PrefType::Int},
    {pref::SensX.name, PrefType::Float},
    {pref::SensY.name, PrefType::Float},
    {pref::HUDLayout1.name, PrefType::Text},
    {pref::DefaultHUD1.name, PrefType::Text},
    {pref::AdAvailable.name, PrefType::Int},
    {pref::adTimer.name, PrefType::Float},
    {pref::StoredDate.name, PrefType::Text},
    {pref::RemoveAdsTemporary.name, PrefType::Int},
}};

// "ScopeUnlocked" followed by the gun index in decimal ("ScopeUnlocked3" for gun 3).
std::string ScopeUnlockedKey(int gunIndex);

// The stored value; 0 / 0.0 / "" when absent or stored with another type.
std::int32_t Read(const PrefStore& store, IntPref key);
float Read(const PrefStore& store, FloatPref key);
std::string Read(const PrefStore& store, TextPref key);
// Store the value under the key, visible to the next read in any scene.
void Write(PrefStore& store, IntPref key, std::int32_t value);
void Write(PrefStore& store, FloatPref key, float value);
void Write(PrefStore& store, TextPref key, std::string_view value);

}  // namespace stackup
