/*
 * Awake subscribes to the animator's state entries and filters them by name, so several of these
 * scripts can share one animator.
 */
#include "game/equipment/PlaySoundScript.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace stackup {

void PlaySoundScript::Awake() {
  Animator* animator = gameObject().GetComponent<Animator>();
  if (!animator) return;
  Ref<PlaySoundScript> self(this);  // the listener outlives nothing: a destroyed script reads null
  animator->AddStateEnterListener([self](int, std::string_view entered) {
    if (PlaySoundScript* s = self.get())
      if (entered == s->state) s->OnStateEnter();
  });
}

void PlaySoundScript::OnStateEnter() {
  AudioSource* source = gameObject().GetComponent<AudioSource>();
  if (!source) return;
  // Set on each entry, since a script for another state may have left its own clip in this source.
  source->clip = soundClip;
  source->Play();
}

}  // namespace stackup
