/*
 * Converts between menu positions and scope numbers and keeps each gun's purchased positions in a
 * comma-separated text under that gun's own key.
 */
#include "game/frontend/ScopeList.h"

#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"

namespace stackup {

int ScopeNumberAtPosition(int menuPosition) {
  if (menuPosition < 0 || menuPosition >= kScopeMenuPositions) return 0;
  return kScopeNumberAtPosition[static_cast<std::size_t>(menuPosition)];
}

int MenuPositionOfScope(int scopeNumber) {
  // Searches the forward table in reverse, so both conversions follow one table: scope 1 is found
  // at position 3.
  for (int p = 0; p < kScopeMenuPositions; ++p)
    if (kScopeNumberAtPosition[static_cast<std::size_t>(p)] == scopeNumber) return p;
  return 0;
}

bool ScopeListHas(std::string_view list, int menuPosition) {
  if (menuPosition == 0) return true;
  // A plain substring test is enough because positions 1 to 3 are single digits; a stored 12 would
  // also match 1 and 2.
  return list.find(std::to_string(menuPosition)) != std::string_view::npos;
}

std::string ScopeListAdd(std::string_view list, int menuPosition) {
  return std::string(list) + "," + std::to_string(menuPosition);
}

bool IsScopeOwned(const PrefStore& store, int gunIndex, int menuPosition) {
  return ScopeListHas(store.GetString(ScopeUnlockedKey(gunIndex)), menuPosition);
}

void AddOwnedScope(PrefStore& store, int gunIndex, int menuPosition) {
  const std::string key = ScopeUnlockedKey(gunIndex);
  store.SetString(key, ScopeListAdd(store.GetString(key), menuPosition));
}

}  // namespace stackup
