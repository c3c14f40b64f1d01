#pragma once
// The owned-item lists ("GunsUnlocked", "ClassUnlocked"): decimal indexes, each framed by a
// comma before and after, simply concatenated (",0,,12,,1,"). An item is owned exactly when
// its framed index occurs, so ",10," does not own 1 or 0. Entries are only ever appended;
// a text that is not such a list owns nothing that is not framed in it.
#include <string>
#include <string_view>

#include "game/frontend/PrefKeys.h"

namespace stackup {

// What a fresh install owns of either list: item 0.
inline constexpr std::string_view kOwnedListFirstRun = ",0,";

// Whether `list` holds `index` framed by commas.
bool OwnedListHas(std::string_view list, int index);
// `list` with ",index," appended (an index already there is appended again; harmless).
std::string OwnedListAdd(std::string_view list, int index);

// The same on a stored list (pref::GunsUnlocked or pref::ClassUnlocked).
bool IsOwned(const PrefStore& store, TextPref list, int index);
void AddOwned(PrefStore& store, TextPref list, int index);

}  // namespace stackup
