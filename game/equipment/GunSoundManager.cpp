#include "game/equipment/GunSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/shared/SimplePool.h"

namespace stackup {

const MethodTable& GunSoundManager::Methods() const {
  static const MethodTable table{Method<&GunSoundManager::ReturnToPool>("ReturnToPool")};
  return table;
}

void GunSoundManager::OnEnable() {
  if (AudioSource* s = source.get()) {
    if (soundIndex >= 0 && static_cast<std::size_t>(soundIndex) < AllSounds.size()) {
      s->clip = AllSounds[static_cast<std::size_t>(soundIndex)];
      // Sound 2 is heard within 20 m only; the distance stays with the emitter for later shots.
      if (soundIndex == 2) s->maxDistance = 20.0f;
      s->Play();
    }
  }
  Invoke("ReturnToPool", 1.0f);
}

void GunSoundManager::ReturnToPool() { SimplePool::Takeobj(gameObject()); }

}  // namespace stackup
