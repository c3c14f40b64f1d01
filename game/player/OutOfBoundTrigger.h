#pragma once
// A volume below or around the map: a player who falls into it loses 500 health and is put
// back at the last safe position.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Manager;

class OutOfBoundTrigger : public Behaviour<OutOfBoundTrigger> {
 public:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  Ref<Manager> manager;
};

}  // namespace stackup
