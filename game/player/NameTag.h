#pragma once
// A player's name label: one second after creation it takes the main camera and from then
// on turns toward it every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;

class NameTag : public Behaviour<NameTag> {
 public:
  const MethodTable& Methods() const override;
  void Start() override;
  void Update() override;
  void FindCamera();

  Ref<GameObject> player;  // the object it faces
};

}  // namespace stackup
