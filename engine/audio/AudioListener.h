#pragma once
// The ears of the World (on the player's camera): spatial sources are heard by their
// distance to it. The most recently enabled listener is the one used.
#include "engine/core/Component.h"

namespace stackup {

class AudioListener : public Behaviour<AudioListener> {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace stackup
