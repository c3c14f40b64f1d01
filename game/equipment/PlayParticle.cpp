/*
 * Starts the referenced effect on enable; an empty reference is skipped.
 */
#include "game/equipment/PlayParticle.h"

#include "engine/render/ParticleSystem.h"

namespace stackup {

void PlayParticle::OnEnable() {
  if (ParticleSystem* p = particle.get()) p->Play();
}

}  // namespace stackup
