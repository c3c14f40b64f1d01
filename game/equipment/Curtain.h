#pragma once
// A curtain or strip door that opens when someone walks into it, and stays open.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Animator;
class DetectObstruction;

class Curtain : public Behaviour<Curtain> {
 public:
  void Update() override;

  Ref<DetectObstruction> detectPlayer;
  Ref<Animator> anim;
  bool open = false;
};

}  // namespace stackup
