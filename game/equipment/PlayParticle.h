#pragma once
// Plays a particle effect each time its object is switched on.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class ParticleSystem;

class PlayParticle : public Behaviour<PlayParticle> {
 public:
  void OnEnable() override;

  Ref<ParticleSystem> particle;
};

}  // namespace stackup
