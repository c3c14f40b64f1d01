#pragma once
// A one-shot trigger that latches once a player's own body enters it (the plane map's
// jump-out volume). It is never reset.
#include "engine/core/Component.h"

namespace stackup {

class GameObject;

class DetectPlayerEvent : public Behaviour<DetectPlayerEvent> {
 public:
  bool Triggered = false;

  // What a collider of `g` entering does: latch if g is tagged "Player" and is a player.
  void ColliderEntered(GameObject& g);

  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool initialised_ = false;
};

}  // namespace stackup
