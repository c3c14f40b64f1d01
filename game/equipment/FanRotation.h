#pragma once
// A ceiling fan: turns about its own up axis by spinSpeed degrees every frame (per frame, so
// it spins faster at a higher frame rate, as the fans always have).
#include "engine/core/Component.h"

namespace stackup {

class FanRotation : public Behaviour<FanRotation> {
 public:
  void Update() override;

  float spinSpeed = 2.0f;  // degrees per frame
};

}  // namespace stackup
