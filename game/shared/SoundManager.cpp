/*
 * Plays an object's sounds on its one audio source by two separate paths. PlaySound picks a clip
 * and raises the alert, while Update plays once whatever clip the source already holds and alerts
 * nobody.
 */
#include "game/shared/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/shared/SoundAlertReceiver.h"

namespace stackup {

namespace {
constexpr float kNearPlayerDistance = 4.0f;
}  // namespace

void SoundManager::Awake() {
  aud = gameObject().GetComponent<AudioSource>();
  // SoundAlertReceiver is not a component type, so each component is cast to find the first that
  // implements it; PlaySound casts the stored reference back.
  for (const auto& c : gameObject().components())
    if (dynamic_cast<SoundAlertReceiver*>(c.get())) {
      soundcam = c.get();
      break;
    }
}

void SoundManager::Update() {
  if (!PlayNearPlayer || soundPlayed) return;
  GameObject* target = player.get();
  AudioSource* source = aud.get();
  // soundPlayed is still false here, so a player or source assigned later can still set off the
  // sound.
  if (!target || !source) return;
  if (Distance(transform().position(), target->transform().position()) < kNearPlayerDistance) {
    source->Play();
    soundPlayed = true;
  }
}

void SoundManager::PlaySound() {
  AudioSource* source = aud.get();
  if (!source) return;
  if (clips.empty()) {
    // A template without clips: say so once instead of on every step.
    if (!warnedNoClips_) world().log().Warn("SoundManager on '" + gameObject().name() + "' has no clips");
    warnedNoClips_ = true;
    return;
  }
  source->clip = clips[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(clips.size())))];
  source->Play();
  if (auto* alert = dynamic_cast<SoundAlertReceiver*>(soundcam.get())) alert->SoundAlert(soundRange);
}

}  // namespace stackup
