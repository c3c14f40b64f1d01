#pragma once
// Marks a collider below a detection volume so code that hits it can reach the volume.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class DetectObstruction;

class DetectObstructionChild : public Behaviour<DetectObstructionChild> {
 public:
  // The detection volume on this object or above it, found when first enabled.
  Ref<DetectObstruction> parent;

  void OnEnable() override;

 private:
  bool found_ = false;
};

}  // namespace stackup
