/*
 * Maps each typed key to the preference store's getter or setter of the same type, chosen by
 * overload on the key struct.
 */
#include "game/frontend/PrefKeys.h"

#include "engine/prefs/PrefStore.h"

namespace stackup {

std::string ScopeUnlockedKey(int gunIndex) {
  // The prefix is copied into a std::string first because it is a string_view, which operator+
  // would not join here.
  return std::string(pref::ScopeUnlockedPrefix) + std::to_string(gunIndex);
}

std::int32_t Read(const PrefStore& store, IntPref key) { return store.GetInt(key.name, 0); }
float Read(const PrefStore& store, FloatPref key) { return store.GetFloat(key.name, 0.0f); }
std::string Read(const PrefStore& store, TextPref key) { return store.GetString(key.name, {}); }

void Write(PrefStore& store, IntPref key, std::int32_t value) { store.SetInt(key.name, value); }
void Write(PrefStore& store, FloatPref key, float value) { store.SetFloat(key.name, value); }
void Write(PrefStore& store, TextPref key, std::string_view value) { store.SetString(key.name, value); }

}  // namespace stackup
