#pragma once
// The HUD's sight reticles: one dot per sight kind, shown while the gun is aimed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;

class CanvasHolder : public Behaviour<CanvasHolder> {
 public:
  // All three dots start hidden.
  void Awake() override;
  // HoloDot for 3, RDSDot for 2, AcogDot for 1, nothing for any other value.
  void EnableDot(int i);
  void DisableDot();

  Ref<GameObject> AcogDot, RDSDot, HoloDot;
};

}  // namespace stackup
