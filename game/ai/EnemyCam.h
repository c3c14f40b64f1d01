#pragma once
// A hostile security camera.
#include "engine/core/Component.h"

namespace stackup {

class EnemyCam : public Behaviour<EnemyCam> {
 public:
  void Disable() {}  // waits for the hostile auxiliaries work
};

}  // namespace stackup
