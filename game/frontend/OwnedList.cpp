/*
 * Answers whether an item index is in a comma-framed text list and appends to such lists, either
 * in memory or by reading and rewriting the stored text.
 */
#include "game/frontend/OwnedList.h"

namespace stackup {

namespace {
std::string Framed(int index) { return "," + std::to_string(index) + ","; }
}  // namespace

bool OwnedListHas(std::string_view list, int index) {
  return list.find(Framed(index)) != std::string_view::npos;
}

std::string OwnedListAdd(std::string_view list, int index) { return std::string(list) + Framed(index); }

bool IsOwned(const PrefStore& store, TextPref list, int index) { return OwnedListHas(Read(store, list), index); }

void AddOwned(PrefStore& store, TextPref list, int index) {
  Write(store, list, OwnedListAdd(Read(store, list), index));
}

}  // namespace stackup
