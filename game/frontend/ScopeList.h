#pragma once
// The owned-scope list of one gun ("ScopeUnlocked" + gun index): each purchase appends a comma
// and the menu position in decimal (",1,3" after buying positions 1 and 3). Position p is
// owned when its decimal text occurs anywhere; position 0 (no scope) is always owned and never
// stored. Menu positions 0..3 show the scope numbers 0, 2, 3, 1 (none, red-dot, holographic,
// ACOG).
#include <array>
#include <string>
#include <string_view>

namespace stackup {

class PrefStore;

inline constexpr int kScopeMenuPositions = 4;
// Scope number (0 none, 1 ACOG, 2 red-dot, 3 holographic) shown at each menu position.
inline constexpr std::array<int, kScopeMenuPositions> kScopeNumberAtPosition{0, 2, 3, 1};

// Scope number at a menu position; 0 (none) outside 0..3.
int ScopeNumberAtPosition(int menuPosition);
// Menu position that shows a scope number; 0 outside 0..3.
int MenuPositionOfScope(int scopeNumber);

// Whether the list owns menu position p (0 always).
bool ScopeListHas(std::string_view list, int menuPosition);
// `list` with "," and p appended.
std::string ScopeListAdd(std::string_view list, int menuPosition);

// The same on the stored list of a gun.
bool IsScopeOwned(const PrefStore& store, int gunIndex, int menuPosition);
void AddOwnedScope(PrefStore& store, int gunIndex, int menuPosition);

}  // namespace stackup
