/*
 * Plays a random impact sound when enabled and removes its object after a delay.
 */
#include "game/equipment/ImpactScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/shared/SimplePool.h"

namespace stackup {

const MethodTable& ImpactScript::Methods() const {
  // Invoke names the method by text, so this entry must match the string in OnEnable.
  static const MethodTable table{Method<&ImpactScript::DespawnTimer>("DespawnTimer")};
  return table;
}

void ImpactScript::OnEnable() {
  // Comes before the early return, so an impact without a sound still goes away.
  Invoke("DespawnTimer", despawnTimer);
  AudioSource* source = audioSource.get();
  if (!source || impactSounds.empty()) return;
  const int pick = world().random().Range(0, static_cast<int>(impactSounds.size()));
  source->clip = impactSounds[static_cast<std::size_t>(pick)];
  source->Play();
}

void ImpactScript::DespawnTimer() {
  if (deactivateInstead)
    SimplePool::Takeobj(gameObject());
  else
    world().Destroy(gameObject());
}

}  // namespace stackup
