#pragma once
// The window's keyboard, mouse and touch mapped to the input layer's contract: W/S and A/D
// (and the arrows) are the "Vertical"/"Horizontal" stick, the mouse's motion the look axes,
// the left and right buttons "Fire1"/"Fire2" (and Mouse0/Mouse1), every other key its own
// code. Touch controls are held per finger (the mouse pointer counts as one more), so one
// finger can walk with the stick while another looks round and a third fires; a finger that
// went down off the HUD drags the view. A built-in script (the autopilot's, or presses from HUD buttons) is laid under what
// the player does, so both can drive the same frame.
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/math/Vec2.h"

union SDL_Event;

namespace stackup {
class TouchStick;
}

namespace stackup::gl {

class WindowInput final : public InputSource {
 public:
  // Look drag per pixel of mouse motion (what "Mouse X"/"Mouse Y" read for one pixel).
  static constexpr float kLookPerPixel = 0.1f;

  // Take one window event; true when it was the player's input (keys, mouse, touch).
  bool Handle(const SDL_Event& event);
  // Hold or let go of a key from a touch control (a tap within one frame still counts).
  void Press(KeyCode key, bool down);
  // The pointer id the mouse holds HUD controls with (SDL's finger ids are never this).
  static constexpr std::int64_t kMousePointer = std::numeric_limits<std::int64_t>::min();
  // Pointer `pointer` went down on a HUD control: hold its key and button, and drive the
  // axes from `stick` (when it grabbed one) until Release(pointer).
  void Hold(std::int64_t pointer, KeyCode key, std::optional<Button> button, TouchStick* stick);
  // Whether `pointer` holds a HUD control.
  bool Holds(std::int64_t pointer) const;
  // The holding pointer moved to `layoutAt` (the HUD's layout pixels): its stick follows.
  void Drag(std::int64_t pointer, const Vec2& layoutAt);
  // The pointer lifted: let go of what it held; false when it held nothing.
  bool Release(std::int64_t pointer);
  // Forget everything held (focus lost, pause).
  void ReleaseAll();
  // The key code a window key maps to (None for keys the game has no code for).
  static KeyCode FromSdlKey(int sdlKey);

  // Timed presses and the autopilot's stick, under the player's own input.
  ScriptedInputSource& script() { return script_; }

  void Sample(double time, InputFrame& frame) override;

 private:
  // A key or button let go in the same frame it went down still reads held for that frame,
  // so a quick tap is never lost.
  void PressButton(Button button, bool down);

  struct Grip {
    std::int64_t pointer = 0;
    KeyCode key = KeyCode::None;
    std::optional<Button> button;
    Ref<TouchStick> stick;
  };
  std::vector<Grip> grips_;
  std::set<std::int64_t> lookFingers_;  // fingers down off the HUD: they look round
  ScriptedInputSource script_;
  InputFrame held_;
  InputFrame fresh_;         // went down since the last sample
  InputFrame releaseLater_;  // let go since the last sample, after going down in it
  float lookX_ = 0, lookY_ = 0;  // motion since the last frame
};

}  // namespace stackup::gl
