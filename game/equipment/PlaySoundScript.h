#pragma once
// A sound that belongs to an animator state (a door's creak, a drawer's slide): when the
// animator on this object enters `state`, its audio source plays soundClip.
#include <string>

#include "engine/core/Component.h"

namespace stackup {

class PlaySoundScript : public Behaviour<PlaySoundScript> {
 public:
  void Awake() override;

  std::string state;      // the animator state that carries the sound
  std::string soundClip;  // clip name in the clip table

  // What entering the state does: the object's audio source takes the clip and plays.
  void OnStateEnter();
};

}  // namespace stackup
