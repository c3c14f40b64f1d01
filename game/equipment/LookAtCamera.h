#pragma once
// A billboard: mirrored once when created (its picture reads the right way round when seen
// from the front), then turned every frame to face the main camera.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Camera;

class LookAtCamera : public Behaviour<LookAtCamera> {
 public:
  void Start() override;
  void Update() override;

 private:
  Ref<Camera> camera_;
};

}  // namespace stackup
