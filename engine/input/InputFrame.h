#pragma once
// What the controls show in one frame: held keys, held buttons and axis values. Sources
// fill one per frame; Input compares it with the last one to find presses and releases.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"

namespace stackup {

enum class Button : std::uint8_t { Fire1, Fire2 };
inline constexpr std::size_t kButtonCount = 2;
// The names by which game code asks for buttons, in Button order.
inline constexpr std::array<std::string_view, kButtonCount> kButtonNames = {"Fire1", "Fire2"};

enum class Axis : std::uint8_t { Horizontal, Vertical, MouseX, MouseY };
inline constexpr std::size_t kAxisCount = 4;
// "Horizontal" and "Vertical" are the movement stick (-1..1); "Mouse X" and "Mouse Y" the
// look drag of this frame.
inline constexpr std::array<std::string_view, kAxisCount> kAxisNames = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

// The button or axis of that exact name, if there is one.
std::optional<Button> ButtonFromName(std::string_view name);
std::optional<Axis> AxisFromName(std::string_view name);
inline std::string_view ButtonName(Button b) { return kButtonNames[static_cast<std::size_t>(b)]; }
inline std::string_view AxisName(Axis a) { return kAxisNames[static_cast<std::size_t>(a)]; }

struct InputFrame {
  std::bitset<kKeyCodeLimit> keys;
  std::array<bool, kButtonCount> buttons{};
  std::array<float, kAxisCount> axes{};
  // Where the pointer (a finger on the touch screen) is, in screen pixels from the
  // bottom-left; taps on UI and on objects are read there with the primary pointer button.
  Vec2 pointer;

  // Held state of a key; codes outside the table read as released.
  bool key(KeyCode k) const {
    const int code = static_cast<int>(k);
    return code > 0 && code < kKeyCodeLimit && keys.test(static_cast<std::size_t>(code));
  }
  // Ignored for None and codes outside the table.
  void SetKey(KeyCode k, bool held) {
    const int code = static_cast<int>(k);
    if (code > 0 && code < kKeyCodeLimit) keys.set(static_cast<std::size_t>(code), held);
  }
  bool button(Button b) const { return buttons[static_cast<std::size_t>(b)]; }
  void SetButton(Button b, bool held) { buttons[static_cast<std::size_t>(b)] = held; }
  float axis(Axis a) const { return axes[static_cast<std::size_t>(a)]; }
  void SetAxis(Axis a, float value) { axes[static_cast<std::size_t>(a)] = value; }
  // Nothing held, every axis 0.
  void Clear() { *this = InputFrame{}; }

  bool operator==(const InputFrame&) const = default;
};

}  // namespace stackup
