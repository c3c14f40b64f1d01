#pragma once
// Key codes as the touch-controls kit and a real keyboard emit them. The numbers are a
// contract: gadget key fields, recordings and the HUD all store them.
#include <cstdint>
#include <string_view>

namespace stackup {

enum class KeyCode : std::int32_t {
  None = 0,  // an unassigned key field; never pressed
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // also the phone's back key
  Space = 32,
  Alpha0 = 48,
  Alpha1 = 49,  // ability key 1
  Alpha2 = 50,  // ability key 2
  Alpha3 = 51,
  Alpha4 = 52,
  Alpha5 = 53,
  Alpha6 = 54,
  Alpha7 = 55,
  Alpha8 = 56,
  Alpha9 = 57,
  A = 97,
  B = 98,  // grapple, rappel jump, let go
  C = 99,  // kick
  D = 100,
  E = 101,  // lean right
  F = 102,  // switch gun
  G = 103,
  H = 104,
  I = 105,
  J = 106,
  K = 107,
  L = 108,
  M = 109,
  N = 110,
  O = 111,
  P = 112,
  Q = 113,  // lean left
  R = 114,  // reload
  S = 115,
  T = 116,
  U = 117,
  V = 118,  // knife
  W = 119,
  X = 120,
  Y = 121,  // ally-command buttons
  Z = 122,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  Mouse0 = 323,  // primary pointer button (a touch)
  Mouse1 = 324,
  Mouse2 = 325,
};

// Every key code is below this.
inline constexpr int kKeyCodeLimit = 512;

// True for the codes listed in KeyCode other than None.
bool IsKnownKeyCode(int code);
// The enumerator's name ("E", "Alpha1", "Mouse0"), or an empty view for unknown codes.
std::string_view KeyCodeName(KeyCode key);

}  // namespace stackup
