#pragma once
// A volume below or around the map: a player who falls into it loses 500 health and is put
// back at the last safe position.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerMission.h"

namespace stackup {

class OutOfBoundTrigger : public Behaviour<OutOfBoundTrigger> {
 public:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  MissionRef manager;
};

}  // namespace stackup
