/*
 * Answers whether a number is a listed key code and what it is called. A table of codes and names
 * is spread at compile time into an array indexed by code, and both lookups read that array, so
 * neither has to search.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace stackup {
namespace {

struct Named {
  KeyCode key;
  std::string_view name;
};

// A code missing here counts as unknown, and ParseInputRecording then refuses recordings that use
// it, so a new enumerator needs a row too.
constexpr Named kNames[] = {
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},       {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},         {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha1, "Alpha1"},       {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"},       {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"},       {KeyCode::Alpha6, "Alpha6"},
    {KeyCode::Alpha7, "Alpha7"},       {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},       {KeyCode::A, "A"},
    {KeyCode::B, "B"},                 {KeyCode::C, "C"},
    {KeyCode::D, "D"},                 {KeyCode::E, "E"},
    {KeyCode::F, "F"},                 {KeyCode::G, "G"},
    {KeyCode::H, "H"},                 {KeyCode::I, "I"},
    {KeyCode::J, "J"},                 {KeyCode::K, "K"},
    {KeyCode::L, "L"},                 {KeyCode::M, "M"},
    {KeyCode::N, "N"},                 {KeyCode::O, "O"},
    {KeyCode::P, "P"},                 {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},                 {KeyCode::S, "S"},
    {KeyCode::T, "T"},                 {KeyCode::U, "U"},
    {KeyCode::V, "V"},                 {KeyCode::W, "W"},
    {KeyCode::X, "X"},                 {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},                 {KeyCode::Delete, "Delete"},
    {KeyCode::UpArrow, "UpArrow"},     {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightShift, "RightShift"}, {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"}, {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},   {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::Mouse0, "Mouse0"},       {KeyCode::Mouse1, "Mouse1"},
    {KeyCode::Mouse2, "Mouse2"},
};

// Slots without a row keep an empty view, which marks an unknown code. Since kIndex is constexpr,
// a key at or above kKeyCodeLimit fails to compile instead of writing past the array.
constexpr std::array<std::string_view, kKeyCodeLimit> BuildIndex() {
  std::array<std::string_view, kKeyCodeLimit> index{};
  for (const Named& n : kNames) index[static_cast<std::size_t>(n.key)] = n.name;
  return index;
}

constexpr std::array<std::string_view, kKeyCodeLimit> kIndex = BuildIndex();

}  // namespace

// The range tests come first to guard the index: 101 finds "E", 69 has an empty slot, and 512 is
// stopped before the lookup.
bool IsKnownKeyCode(int code) { return code > 0 && code < kKeyCodeLimit && !kIndex[static_cast<std::size_t>(code)].empty(); }

// The enum type can carry any int, so the code is checked before indexing.
std::string_view KeyCodeName(KeyCode key) {
  const int code = static_cast<int>(key);
  return IsKnownKeyCode(code) ? kIndex[static_cast<std::size_t>(code)] : std::string_view{};
}

}  // namespace stackup
