#include "apps/stackup/window/WindowInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace stackup::gl {

KeyCode WindowInput::FromSdlKey(int k) {
  // Letters, digits and the control characters share their codes with the game's table.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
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
      if (e.key.repeat) return true;
      Press(FromSdlKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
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
      touchLook_ = true;
      return true;
    case SDL_FINGERUP:
      touchLook_ = false;
      return true;
    case SDL_FINGERMOTION:
      // A drag on the screen (off the HUD's buttons) turns the view, as on a phone.
      if (touchLook_) {
        lookX_ += e.tfinger.dx * 1000.0f * kLookPerPixel;
        lookY_ -= e.tfinger.dy * 1000.0f * kLookPerPixel;
      }
      return true;
    default:
      return false;
  }
}

void WindowInput::ReleaseAll() {
  held_.Clear();
  fresh_.Clear();
  releaseLater_.Clear();
  lookX_ = lookY_ = 0;
  touchLook_ = false;
}

void WindowInput::Sample(double time, InputFrame& frame) {
  script_.Sample(time, frame);
  frame.keys |= held_.keys;
  for (std::size_t b = 0; b < kButtonCount; ++b) frame.buttons[b] = frame.buttons[b] || held_.buttons[b];
  auto axis = [&](KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
    return static_cast<float>((held_.key(plus) || held_.key(plusAlt)) - (held_.key(minus) || held_.key(minusAlt)));
  };
  const float h = axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
  const float v = axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
  frame.SetAxis(Axis::Horizontal, std::clamp(frame.axis(Axis::Horizontal) + h, -1.0f, 1.0f));
  frame.SetAxis(Axis::Vertical, std::clamp(frame.axis(Axis::Vertical) + v, -1.0f, 1.0f));
  frame.SetAxis(Axis::MouseX, frame.axis(Axis::MouseX) + lookX_);
  frame.SetAxis(Axis::MouseY, frame.axis(Axis::MouseY) + lookY_);
  lookX_ = lookY_ = 0;
  held_.keys &= ~releaseLater_.keys;
  for (std::size_t b = 0; b < kButtonCount; ++b)
    if (releaseLater_.buttons[b]) held_.buttons[b] = false;
  fresh_.Clear();
  releaseLater_.Clear();
}

}  // namespace stackup::gl
