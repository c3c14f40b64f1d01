#pragma once
// What one layer of an Animator is playing: read by game code to test the current state.
#include <string_view>

#include "engine/anim/AnimatorController.h"

namespace stackup {

struct AnimatorStateInfo {
  // The state and its layer in the animator's controller; null when there is none. They stay
  // valid as long as that controller does.
  const AnimatorStateDef* state = nullptr;
  const AnimatorLayerDef* layer = nullptr;
  // Passes since the state was entered: 0..1 is the first pass, 2.5 is half-way through the
  // third pass of a looping state. A non-looping state keeps counting past 1 when it has no
  // follow-on.
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds of one pass at speed 1
  float speed = 0.0f;   // the state's own speed factor
  bool loop = false;

  // Whether this is the state of that name ("Idle") or of that layer and name ("Base.Idle").
  bool IsName(std::string_view name) const {
    if (!state) return false;
    if (name == state->name) return true;
    if (!layer || name.size() != layer->name.size() + 1 + state->name.size()) return false;
    return name.substr(0, layer->name.size()) == layer->name && name[layer->name.size()] == '.' &&
           name.substr(layer->name.size() + 1) == state->name;
  }
  // The state's name, empty when there is none.
  std::string_view name() const { return state ? std::string_view(state->name) : std::string_view(); }
  bool valid() const { return state != nullptr; }
};

}  // namespace stackup
