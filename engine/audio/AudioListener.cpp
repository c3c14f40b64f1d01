/*
 * Registers the listener with the World's AudioSystem while it is enabled and removes it when
 * disabled, or does nothing without that system.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace stackup {

void AudioListener::OnEnable() {
  if (AudioSystem* sys = world().Get<AudioSystem>()) sys->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* sys = world().Get<AudioSystem>()) sys->RemoveListener(*this);
}

}  // namespace stackup
