/*
 * Gathers SDL events and touch-control grips between frames and folds them into one InputFrame
 * when Sample runs. Key and button changes, from devices or from Hold and Release, go through
 * Press and PressButton, which keep the current state in held_ and postpone some releases. Look
 * motion adds up separately in lookX_ and lookY_ and is spent by the next Sample. ReleaseAll is
 * the shortcut that drops all of this at once, leaving only the script running.
 */
#include "apps/stackup/window/WindowInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/ui/TouchStick.h"

namespace stackup::gl {

KeyCode WindowInput::FromSdlKey(int k) {
  // Letters, digits and the control characters share their codes with the game's table.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
  // SDL codes for arrows and modifiers are scancodes with a high bit set, so they need a table
  // rather than a cast. Punctuation and function keys fall through to None.
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return KeyCode::None;
  }
}

void WindowInput::Press(KeyCode key, bool down) {
  if (down) {
    held_.SetKey(key, true);
    fresh_.SetKey(key, true);
  } else if (fresh_.key(key)) {
    releaseLater_.SetKey(key, true);
  } else {
    held_.SetKey(key, false);
  }
}

void WindowInput::PressButton(Button button, bool down) {
  if (down) {
    held_.SetButton(button, true);
    fresh_.SetButton(button, true);
  } else if (fresh_.button(button)) {
    releaseLater_.SetButton(button, true);
  } else {
    held_.SetButton(button, false);
  }
}

bool WindowInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is swallowed; it would mark a long-held key as fresh again and postpone its
      // release.
      if (e.key.repeat) return true;
      Press(FromSdlKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches. They are dropped here because the finger
      // events already cover them, and one drag would otherwise turn the view twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      lookX_ += static_cast<float>(e.motion.xrel) * kLookPerPixel;
      lookY_ -= static_cast<float>(e.motion.yrel) * kLookPerPixel;  // up is positive
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        PressButton(Button::Fire1, down);
        Press(KeyCode::Mouse0, down);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        PressButton(Button::Fire2, down);
        Press(KeyCode::Mouse1, down);
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        Press(KeyCode::Mouse2, down);
      }
      return true;
    }
    case SDL_FINGERDOWN:
      // Grips are not consulted here, so a finger that took a HUD control must not have its down
      // event passed in, or it would steer the view as well.
      lookFingers_.insert(e.tfinger.fingerId);
      return true;
    case SDL_FINGERUP:
      lookFingers_.erase(e.tfinger.fingerId);
      return true;
    case SDL_FINGERMOTION:
      // A drag on the screen (off the HUD's controls) turns the view, as on a phone.
      if (lookFingers_.count(e.tfinger.fingerId)) {
        // SDL gives finger motion as a fraction of the window, so it is scaled to a nominal 1000
        // pixels: a drag across a tenth of the width adds 0.1 * 1000 * 0.1 = 10, as much as 100
        // pixels of mouse motion.
        lookX_ += e.tfinger.dx * 1000.0f * kLookPerPixel;
        lookY_ -= e.tfinger.dy * 1000.0f * kLookPerPixel;
      }
      return true;
    default:
      return false;
  }
}

void WindowInput::Hold(std::int64_t pointer, KeyCode key, std::optional<Button> button, TouchStick* stick) {
  // Keeps at most one grip per pointer, which Release relies on since it removes only the first
  // match.
  Release(pointer);
  grips_.push_back({pointer, key, button, stick});
  Press(key, true);
  if (button) PressButton(*button, true);
}

bool WindowInput::Holds(std::int64_t pointer) const {
  return std::any_of(grips_.begin(), grips_.end(), [&](const Grip& g) { return g.pointer == pointer; });
}

void WindowInput::Drag(std::int64_t pointer, const Vec2& layoutAt) {
  for (Grip& g : grips_)
    if (g.pointer == pointer)
      if (TouchStick* stick = g.stick.get()) stick->Drag(layoutAt);
}

bool WindowInput::Release(std::int64_t pointer) {
  const auto it = std::find_if(grips_.begin(), grips_.end(), [&](const Grip& g) { return g.pointer == pointer; });
  if (it == grips_.end()) return false;
  // Copied because erase invalidates the iterator, and erased before the checks below so that this
  // grip doesn't count as another holder.
  const Grip g = *it;
  grips_.erase(it);
  // Another finger on the same control keeps it held.
  const auto stillHeld = [&](auto same) { return std::any_of(grips_.begin(), grips_.end(), same); };
  if (g.key != KeyCode::None && !stillHeld([&](const Grip& o) { return o.key == g.key; })) Press(g.key, false);
  if (g.button && !stillHeld([&](const Grip& o) { return o.button == g.button; })) PressButton(*g.button, false);
  if (TouchStick* stick = g.stick.get()) stick->Release();
  return true;
}

void WindowInput::ReleaseAll() {
  for (const Grip& g : grips_)
    if (TouchStick* stick = g.stick.get()) stick->Release();
  grips_.clear();
  lookFingers_.clear();
  // Cleared directly rather than through Press, so nothing is postponed: a tap not yet sampled is
  // lost too.
  held_.Clear();
  fresh_.Clear();
  releaseLater_.Clear();
  lookX_ = lookY_ = 0;
}

void WindowInput::Sample(double time, InputFrame& frame) {
  // The script writes first; what follows only adds to the frame, so the player can't cancel a key
  // the script holds.
  script_.Sample(time, frame);
  frame.keys |= held_.keys;
  for (std::size_t b = 0; b < kButtonCount; ++b) frame.buttons[b] = frame.buttons[b] || held_.buttons[b];
  auto axis = [&](KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
    // Opposite keys cancel to 0, and a letter with its matching arrow still counts as 1.
    return static_cast<float>((held_.key(plus) || held_.key(plusAlt)) - (held_.key(minus) || held_.key(minusAlt)));
  };
  float h = axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
  float v = axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
  for (const Grip& g : grips_)
    if (const TouchStick* stick = g.stick.get()) {
      h += stick->axes().x;
      v += stick->axes().y;
    }
  // Script, keys and sticks are summed before clamping: D with a stick at 0.5 gives 1.5, cut to 1.
  // The look axes below stay unclamped, as they carry distance moved.
  frame.SetAxis(Axis::Horizontal, std::clamp(frame.axis(Axis::Horizontal) + h, -1.0f, 1.0f));
  frame.SetAxis(Axis::Vertical, std::clamp(frame.axis(Axis::Vertical) + v, -1.0f, 1.0f));
  frame.SetAxis(Axis::MouseX, frame.axis(Axis::MouseX) + lookX_);
  frame.SetAxis(Axis::MouseY, frame.axis(Axis::MouseY) + lookY_);
  lookX_ = lookY_ = 0;
  // Postponed releases take effect only now, after held_ was copied into the frame and read for
  // the axes.
  held_.keys &= ~releaseLater_.keys;
  for (std::size_t b = 0; b < kButtonCount; ++b)
    if (releaseLater_.buttons[b]) held_.buttons[b] = false;
  fresh_.Clear();
  releaseLater_.Clear();
}

}  // namespace stackup::gl
